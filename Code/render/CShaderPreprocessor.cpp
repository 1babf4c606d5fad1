/*
 * Preprocesses shader source in two passes. grabDefineExpressions strips comments, finds each
 * ##ifdef/##else/##endif block with nesting and '!' negation, and turns its markers into //
 * comments. ppShader then blanks the branches whose test fails against the define map, and finally
 * replaces each define that has a non-empty value as text. The constructor seeds the map with the
 * driver features reported as supported. Blanking never changes text length, so positions recorded
 * while scanning stay valid until substitution, which runs last.
 */
#include "render/CShaderPreprocessor.h"

#include <cstdio>

using namespace irr;

namespace {
// Replaces the inclusive range with spaces, clamped to the text, so the length and all recorded
// positions stay unchanged.
void blank(core::stringc& text, s32 from, s32 to) // inclusive, clamped
{
    const s32 last = s32(text.size()) - 1;
    if (to > last)
        to = last;
    for (s32 i = from < 0 ? 0 : from; i <= to; ++i)
        text[u32(i)] = ' ';
}

void markAsComment(core::stringc& text, s32 pos)
{
    // Turns a "##" marker into "//", which hides the directive line from the shader compiler and
    // stops later searches from finding it again.
    text[u32(pos)] = '/';
    text[u32(pos + 1)] = '/';
}

void complain(const char* message) { std::fprintf(stderr, "%s\n", message); }

void stripComments(core::stringc& text)
{
    // Each pass blanks one comment, so searching again from the start moves on. A line comment
    // keeps its newline, and an unclosed block comment blanks to the end of the text.
    for (s32 pos = text.find("//"); pos >= 0; pos = text.find("//")) {
        s32 end = text.findNext('\n', u32(pos));
        blank(text, pos, end < 0 ? s32(text.size()) - 1 : end - 1);
    }
    for (s32 pos = text.find("/*"); pos >= 0; pos = text.find("/*")) {
        s32 close = text.find("*/");
        blank(text, pos, close > pos ? close + 1 : s32(text.size()) - 1);
    }
}
}

// Collects the ##ifdef blocks outermost first, recording marker positions in the text. On a
// malformed block it reports to stderr and returns the blocks found so far.
core::array<SDefineExp> grabDefineExpressions(core::stringc& text)
{
    core::array<SDefineExp> blocks;
    if (text.find("##ifdef") < 0)
        return blocks;
    stripComments(text);

    const s32 len = s32(text.size());
    // Each ##ifdef already found was turned into //ifdef, so this search reaches the next
    // unprocessed one, nested ones included.
    for (s32 ifPos = text.find("##ifdef"); ifPos >= 0; ifPos = text.find("##ifdef")) {
        SDefineExp exp;
        exp.m_ifPos = ifPos;
        markAsComment(text, ifPos);

        s32 space = text.findNext(' ', u32(ifPos));
        s32 lf = space < 0 ? -1 : text.findNext('\n', u32(space));
        if (space < 0 || lf < 0) {
            complain("Shader preprocessor encountered invalid if statement.");
            return blocks;
        }
        // The name is what follows the first space up to the line end, trimmed; a leading '!'
        // marks a negated test.
        exp.m_name = text.subString(u32(space), lf - space);
        exp.m_name.trim();
        if (exp.m_name.size() && exp.m_name[0] == '!') {
            exp.m_name[0] = ' ';
            exp.m_name.trim();
            exp.m_negated = true;
        }

        s32 depth = 0;
        s32 scan = ifPos;
        for (;;) {
            s32 hash = text.findNext('#', u32(scan));
            // The bound keeps hash + 3 inside the text for the two characters read below.
            if (hash < 0 || hash >= len - 3) {
                complain("Shader preprocessor encountered unmatched if statement.");
                return blocks;
            }
            if (text[u32(hash + 1)] != '#') {
                scan = hash + 1;
                continue;
            }
            scan = hash + 2;
            const char c = text[u32(hash + 2)], next = text[u32(hash + 3)];
            // Any "##i" opens a nested block and its "##en" closes it, so only the endif at depth
            // 0 ends this block. An else inside a nested block is passed over here and handled
            // when that block is scanned.
            if (c == 'i') {
                ++depth;
            } else if (c == 'e' && next == 'n') {
                if (depth > 0) {
                    --depth;
                    continue;
                }
                exp.m_endPos = hash;
                markAsComment(text, hash);
                blocks.push_back(exp);
                break;
            } else if (c == 'e' && next == 'l' && depth == 0) {
                if (exp.m_elsePos >= 0) {
                    complain("Shader preprocessor encountered duplicate else statements per if statement.");
                    return blocks;
                }
                exp.m_elsePos = hash;
                markAsComment(text, hash);
            }
        }
    }
    return blocks;
}

CShaderPreprocessor::CShaderPreprocessor(video::IVideoDriver* driver) : m_driver(driver)
{
    static const struct {
        video::E_VIDEO_DRIVER_FEATURE feature;
        const char* name;
    } features[] = {
        {video::EVDF_TEXTURE_NPOT, "EVDF_TEXTURE_NPOT"},
        {video::EVDF_FRAMEBUFFER_OBJECT, "EVDF_FRAMEBUFFER_OBJECT"},
        {video::EVDF_VERTEX_SHADER_1_1, "EVDF_VERTEX_SHADER_1_1"},
        {video::EVDF_VERTEX_SHADER_2_0, "EVDF_VERTEX_SHADER_2_0"},
        {video::EVDF_VERTEX_SHADER_3_0, "EVDF_VERTEX_SHADER_3_0"},
        {video::EVDF_PIXEL_SHADER_1_1, "EVDF_PIXEL_SHADER_1_1"},
        {video::EVDF_PIXEL_SHADER_1_2, "EVDF_PIXEL_SHADER_1_2"},
        {video::EVDF_PIXEL_SHADER_1_3, "EVDF_PIXEL_SHADER_1_3"},
        {video::EVDF_PIXEL_SHADER_1_4, "EVDF_PIXEL_SHADER_1_4"},
        {video::EVDF_PIXEL_SHADER_2_0, "EVDF_PIXEL_SHADER_2_0"},
        {video::EVDF_PIXEL_SHADER_3_0, "EVDF_PIXEL_SHADER_3_0"},
    };
    if (!m_driver)
        return;
    // Supported features are defined with empty values, so they steer ##ifdef tests but are
    // skipped by substitution.
    for (const auto& f : features)
        if (m_driver->queryFeature(f.feature))
            addShaderDefine(f.name, "");
}

void CShaderPreprocessor::addShaderDefine(const core::stringc& name, const core::stringc& value)
{
    m_defines.set(name, value);
}

core::stringc CShaderPreprocessor::ppShader(core::stringc text) const
{
    core::array<SDefineExp> blocks = grabDefineExpressions(text);
    for (u32 i = 0; i < blocks.size(); ++i) {
        const SDefineExp& b = blocks[i];
        const bool defined = m_defines.find(b.m_name) != nullptr;
        const bool holds = defined != b.m_negated;
        // Spans run to the markers' last character: "##else" is 6 characters long (elsePos + 5)
        // and "##endif" is 7 (endPos + 6). A true block drops its else branch, a false one keeps
        // only its else branch, and a false block without else vanishes whole.
        if (holds && b.m_elsePos >= 0)
            blank(text, b.m_elsePos, b.m_endPos + 6);
        else if (!holds && b.m_elsePos >= 0)
            blank(text, b.m_ifPos, b.m_elsePos + 5);
        else if (!holds)
            blank(text, b.m_ifPos, b.m_endPos + 6);
    }

    for (auto it = m_defines.getParentFirstIterator(); !it.atEnd(); it++) {
        const core::stringc& name = it->getKey();
        const core::stringc& value = it->getValue();
        if (value.size() == 0 || name.size() == 0)
            continue;
        // A value holding its own name would be substituted forever: then each
        // occurrence is replaced once, searching on after the inserted value.
        const bool selfReferring = value.find(name.c_str()) >= 0;
        s32 from = 0;
        for (s32 pos = text.find(name.c_str(), u32(from)); pos >= 0; pos = text.find(name.c_str(), u32(from))) {
            blank(text, pos, pos + s32(name.size()) - 1);
            // The name is blanked and the value inserted before the blanked span, so "x A y" with
            // A defined as "A+1" becomes "x A+1  y".
            text = text.subString(0, pos) + value + text.subString(u32(pos), s32(text.size()) - pos);
            // In that example the next search starts at 2 + 3 + 1 = 6, just past the inserted
            // value and the spaces. Without self-reference the search restarts at 0.
            from = selfReferring ? pos + s32(value.size() + name.size()) : 0;
        }
    }
    return text;
}
