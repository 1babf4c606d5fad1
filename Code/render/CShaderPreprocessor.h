#pragma once
#include <irrlicht.h>

// One "##ifdef" block found in a shader text (character positions).
struct SDefineExp {
    int m_ifPos = -1;
    int m_elsePos = -1;
    int m_endPos = -1;
    irr::core::stringc m_name;
    bool m_negated = false;
};

// Resolves the "##ifdef NAME / ##else / ##endif" blocks of the built-in shader
// texts and substitutes valued defines. The doubled hash keeps GLSL's own
// directives out of its way. Complaints go to standard error.
class CShaderPreprocessor {
public:
    explicit CShaderPreprocessor(irr::video::IVideoDriver* driver);

    void addShaderDefine(const irr::core::stringc& name, const irr::core::stringc& value = "");
    irr::core::stringc ppShader(irr::core::stringc text) const;

private:
    irr::video::IVideoDriver* m_driver;
    irr::core::map<irr::core::stringc, irr::core::stringc> m_defines;
};

// Finds the blocks (in order of their "##ifdef"), blanking comments and turning
// the directive markers into line comments in `text`.
irr::core::array<SDefineExp> grabDefineExpressions(irr::core::stringc& text);
