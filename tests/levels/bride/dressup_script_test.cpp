// The bride's dress-up played end to end by the real binary, headless, from a script kept beside this
// test: from the loading screen towards level 4, a dress, a hair style and a necklace first unlocked
// through its video badge, then the next button and the loading screen that opens the groom's
// dress-up. The script writes four shots along the way. What they show is held against the dress-up
// rendered here: where two renderings that differ in one item clearly differ, the shot must be nearer
// the one with the item the bride should wear.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "app/globals.h"
#include "engine/image.h"
#include "engine/random.h"
#include "harness/game_fixture.h"
#include "harness/script_run.h"
#include "harness/shot_match.h"
#include "levels/bride/dressup_view.h"
#include "levels/groom/groom_dressup_view.h"

using testing_support::Match;
using testing_support::matchWhereTheyDiffer;
using testing_support::ScriptRun;

namespace {

const char* const kShots[] = {"bride_0_entry.png", "bride_1_dress.png", "bride_2_necklace.png",
                              "bride_3_groom.png"};

// What the bride wears in a shot: the selectors the scene opens with, and the dress put on since (0:
// the default one, which every visit starts with).
struct Look {
    std::function<void()> selectors;
    int dress = 0;
};
// One item of a look, held against the same look with that item changed.
struct Item {
    const char* what;
    Look other;
    size_t least; // pixels the item covers at the least
};

class DressupScript : public testing_support::GameTest {
  protected:
    // The dress-up opened fresh with `look`, drawn a while after it came in (it stands still by then,
    // but for the button and the sparkles the script's taps bring, which lie off the items checked).
    engine::Image renderDressup(const Look& look) {
        resetGlobals();
        I5Height = 80;
        look.selectors();
        engine::seedRandom(3);
        DressupView* view = openScene<DressupView>();
        if (!view) return {};
        if (look.dress)
            view->wornItem(DressupView::Dress)
                ->setTexture("dress_use_dress_" + std::to_string(look.dress) + ".png");
        seconds(1.4);
        return render();
    }
    void expectItems(const engine::Image& shot, const char* file, const Look& look,
                     std::initializer_list<Item> items) {
        ASSERT_EQ(shot.width, 768) << file;
        ASSERT_EQ(shot.height, 1024) << file;
        const engine::Image chosen = renderDressup(look);
        for (const Item& item : items) {
            const Match m = matchWhereTheyDiffer(shot, chosen, renderDressup(item.other));
            EXPECT_GT(m.region, item.least) << file << ": " << item.what << " shows apart from the other";
            EXPECT_GT(m.nearerChosen, 0.8)
                << file << " shows " << item.what << " (of " << m.region << " pixels)";
        }
    }
};

void fresh() {}

} // namespace

TEST_F(DressupScript, DressesTheBrideAndGoesOnToTheGroom) {
    const ScriptRun run("tests/levels/bride/play_to_level_5.script", 4, "--start-level 4");
    ASSERT_TRUE(run.succeeded()) << run.command();
    const std::string& trace = run.trace();

    const size_t dressup = run.scene("DressupView", run.scene("LoadingScreen"));
    ASSERT_NE(dressup, std::string::npos) << trace;
    const size_t loading = run.scene("LoadingScreen", dressup);
    ASSERT_NE(loading, std::string::npos) << "the next button was not reached\n" << trace;
    EXPECT_NE(run.scene("GroomDressupView", loading), std::string::npos)
        << "LevelNo 5 routes on to the groom";
    EXPECT_EQ(run.scene("LevelScreen", dressup), std::string::npos);
    EXPECT_EQ(run.scene("Ad_Popup", dressup), std::string::npos);

    // Each catalogue opened from the fan and one of its items worn, in the order played: every item
    // tap clicks first, then sounds as its catalogue does.
    const size_t dress = run.sound("UseDress.mp3", dressup);
    const size_t hair = run.sound("earringclick.mp3", dress);
    const size_t video = run.find("\"call\":\"showApplovinVedioAds\"", hair);
    const size_t necklace = run.sound("necklessparticle.mp3", video);
    ASSERT_NE(necklace, std::string::npos) << "dress, hair, badge, necklace in turn\n" << trace;
    EXPECT_EQ(run.count("\"file\":\"panelitemselect.mp3\""), 3u) << "three items worn";
    EXPECT_EQ(run.count("\"file\":\"closecamera.mp3\""), 3u) << "three category buttons taken";
    // The badge's tap unlocks its cell; the second tap wears the item rather than asking again.
    EXPECT_EQ(run.count("\"call\":\"showApplovinVedioAds\""), 1u);

    // The next button: its flower shower, the interstitial it asks for a second later, then the
    // loading screen, whose own interstitial comes at 85 %.
    const size_t shower = run.sound("rating_welldone_sound6.mp3", necklace);
    ASSERT_NE(shower, std::string::npos) << trace;
    const size_t ownAd = run.find("\"call\":\"showInterstitial\"", shower);
    EXPECT_LT(ownAd, loading) << "the next button asks for an interstitial before the loading screen";
    EXPECT_NE(run.find("\"call\":\"showInterstitial\"", loading), std::string::npos);
    EXPECT_EQ(run.count("\"file\":\"rating_welldone_sound6.mp3\""), 1u) << "one next-level run";
    EXPECT_EQ(run.find("\"call\":\"showPopupAds\""), std::string::npos);

    EXPECT_EQ(run.find("\"ev\":\"missing\""), std::string::npos) << "every asset was found";

    // On entry a fresh process dresses her in item 1 of every catalogue and the default dress.
    expectItems(run.shot(kShots[0]), kShots[0], {fresh},
                {{"hair 1", {[] { HAIRNO = 0; }}, 400},
                 {"necklace 1", {[] { NECKLESSNO = 0; }}, 150},
                 {"earrings 1", {[] { EARRINGNO = 0; }}, 150},
                 {"nose ring 1", {[] { NoseRingNO = 0; }}, 10},
                 {"bindi 1", {[] { BINDINO = 0; }}, 10},
                 {"the default dress", {fresh, 1}, 400}});
    // Each item put on shows, and stays when the next one is.
    expectItems(run.shot(kShots[1]), kShots[1], {fresh, 2}, {{"dress 2", {fresh}, 400}});
    const auto hair2Necklace3 = [] { HAIRNO = 2, NECKLESSNO = 3; };
    expectItems(run.shot(kShots[2]), kShots[2], {hair2Necklace3, 2},
                {{"dress 2", {hair2Necklace3}, 400},
                 {"hair 2", {[] { NECKLESSNO = 3; }, 2}, 400},
                 {"necklace 3", {[] { HAIRNO = 2; }, 2}, 150}});
    // The next button's way ends in the groom's dress-up.
    const engine::Image groomShot = run.shot(kShots[3]);
    ASSERT_EQ(groomShot.width, 768);
    ASSERT_EQ(groomShot.height, 1024);
    resetGlobals();
    I5Height = 80;
    openScene<GroomDressupView>();
    seconds(1.4);
    const engine::Image groomDressup = render();
    const Match groom = matchWhereTheyDiffer(groomShot, groomDressup, renderDressup({fresh}));
    EXPECT_GT(groom.region, 100000u);
    EXPECT_GT(groom.nearerChosen, 0.9) << "the groom's dress-up is shown (of " << groom.region << " pixels)";
}
