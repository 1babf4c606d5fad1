#pragma once

// The game's shader materials.
class ShaderManager {
public:
    ShaderManager();
    virtual ~ShaderManager();
};
