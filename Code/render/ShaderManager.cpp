#include "render/ShaderManager.h"

ShaderManager::ShaderManager() = default;
ShaderManager::~ShaderManager() = default;
