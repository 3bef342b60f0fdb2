// The scene table: the name every report gives a frame, from the routine
// running and the closing scene's part, at any song order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/julia.h"
#include "show/scene_table.h"
#include "support/show_fixture.h"

namespace {

TEST(SceneTable, NamesAFrameByTheRoutineRunning) {
    const struct {
        const char* routine;
        bool curve;
        const char* scene;
    } cases[] = {
        {nullptr, false, "start-up"},          {"introScene", false, "intro"},
        {"starfieldScene", false, "starfield"}, {"picturePairScene", false, "picture pair"},
        {"mosaicScene", true, "mosaic"},        {"juliaScene", false, "Julia"},
        {"juliaScene", true, "Lissajous"},      {"showMain", false, "end picture"},
        {"showMain", true, "end picture"},      {"someOtherRoutine", false, "someOtherRoutine"},
    };
    for (const auto& c : cases) EXPECT_STREQ(sceneName(c.routine, c.curve), c.scene) << c.scene;
}

TEST(SceneTable, ScenesFollowOneAnotherAlongTheSong) {
    const auto table = sceneTable();
    ASSERT_EQ(table.size(), 11u);
    EXPECT_EQ(table.front().baseOrder, 0);
    EXPECT_STREQ(table.back().name, "end picture");
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].baseOrder, table[i - 1].endOrder) << table[i - 1].name;
        // A routine's next scene starts where the one before gives way; the
        // closing routine's curve follows its flight from the same base order.
        if (std::string(table[i].routine) == table[i - 1].routine)
            EXPECT_EQ(table[i].baseOrder, table[i - 1].baseOrder) << table[i].name;
        else
            EXPECT_EQ(table[i].baseOrder, table[i - 1].endOrder) << table[i].name;
    }
    EXPECT_EQ(sceneOfRoutine("juliaScene"), &table[8]);
    EXPECT_EQ(sceneOfRoutine("noSuchRoutine"), nullptr);
}

// The closing routine's frames, named as the reports name them, with the
// song scripted at `order` for the first half second and at 79 after.
class ClosingScene : public ShowTest {
protected:
    std::vector<std::string> namesFrom(int order) {
        std::vector<std::string> names;
        vp.keepFrames = false;
        vp.onFrame = [&](const CapturedFrame&) { names.push_back(sceneName("juliaScene", juliaCurveRunning())); };
        vp.scriptPosition([order](Uint32 ms) { return std::make_pair(ms < 500 ? order : 79, 0); });
        juliaScene(73);
        vp.onFrame = nullptr;
        return names;
    }
};

TEST_F(ClosingScene, StartedAtItsEndItsOneFlightFrameIsAJuliaFrame) {
    EXPECT_EQ(namesFrom(79), std::vector<std::string>{"Julia"});
    EXPECT_FALSE(juliaCurveRunning()) << "the curve is over once the routine returns";
}

TEST_F(ClosingScene, FromOrder77OneFlightFrameThenTheCurve) {
    const std::vector<std::string> names = namesFrom(77);
    ASSERT_GT(names.size(), 10u);
    EXPECT_EQ(names[0], "Julia");
    for (size_t i = 1; i < names.size(); ++i) ASSERT_EQ(names[i], "Lissajous") << "frame " << i;
}

}  // namespace
