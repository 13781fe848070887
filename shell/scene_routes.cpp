#include "shell/scene_routes.h"

#include "engine/director.h"
#include "levels/bride/dressup_view.h"
#include "levels/final/ready_view.h"
#include "levels/groom/groom_dressup_view.h"
#include "levels/haldi/haldi_view.h"
#include "levels/makeup/makeup_view.h"
#include "levels/spa/spa_view.h"
#include "shell/hello_world.h"
#include "shell/level_screen.h"
#include "shell/scene_pictures.h"

namespace {

using SceneMaker = std::unique_ptr<engine::Scene> (*)();

struct Route {
    int levelNo;
    const char* sceneClass;
    SceneMaker make;
};

// clang-format off
constexpr Route kRoutes[] = {
    {0, "HelloWorld",       &HelloWorld::createScene},
    {1, "SpaView",          &SpaView::createScene},
    {2, "HaldiView",        &HaldiView::createScene},
    {3, "MakeupView",       &MakeupView::createScene},
    {4, "DressupView",      &DressupView::createScene},
    {5, "GroomDressupView", &GroomDressupView::createScene},
    {6, "ReadyView",        &ReadyView::createScene},
    {7, "LevelScreen",      &LevelScreen::createScene},
};
// clang-format on

} // namespace

std::unique_ptr<engine::Scene> createSceneForLevel(int levelNo) {
    for (const Route& r : kRoutes) {
        if (r.levelNo != levelNo) continue;
        auto scene = r.make();
        engine::Director::instance().textureCache().releasePrepared();
        return scene;
    }
    return nullptr;
}

void prepareSceneForLevel(int levelNo) {
    engine::Director::instance().textureCache().prepare(scenePictures(levelNo));
}
