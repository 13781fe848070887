#include "game_view.h"

#include <cstdlib>

#include "app/globals.h"
#include "engine/engine.h"

using namespace engine;

bool openGameView() {
    static bool ok = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Director& d = Director::instance();
        if (!d.getOpenGLView()) {
            auto view = GLView::create("bench", WindowOptions{true, 768, 1024});
            if (!view) return false;
            view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
            d.setOpenGLView(std::move(view));
        }
        FileUtils::instance().setSearchPaths({ZIRVALO_ASSET_DIR});
        I5Height = 80;
        SCALE_RATIO_X = SCALE_RATIO_Y = SCALE_RATIO = 1;
        return true;
    }();
    return ok;
}
