#include "screens/ScreenManager.h"

ScreenManager::ScreenManager(irr::gui::IGUIEnvironment* gui) : m_gui(gui), m_current(SCREEN_SPLASH) {}
ScreenManager::~ScreenManager() = default;
void ScreenManager::update() {}
bool ScreenManager::isEmpty() const { return m_current == SCREEN_GAME; }
void ScreenManager::draw() {}
bool ScreenManager::isMouseVisible() const { return true; }
void ScreenManager::switchScreen(eScreenState screen) { m_current = screen; }
