// The flash meter on the show itself: it finds the mosaic's strobe in a
// capture's frame pictures, reads the same from its own run of the show,
// and finds the whole calm show within the targets.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "support/show_fixture.h"

namespace {

// ASSET_DIR is defined at build time; both programs are run from inside it, because each command
// first changes into that directory.
const std::string kShow = ASSET_DIR;
const std::string kMeter = kShow + "/glimmerhorn-flash-meter";
const std::string kCapture = kShow + "/glimmerhorn-capture";

struct Row {
    // A stored row never keeps a -1, since a row is kept only when all five numbers parse.
    double screen = -1, field = -1, red = -1, pixels = -1, pixelsRed = -1;
};

struct MeterRun {
    int status = -1;
    std::string out, err;
    std::map<std::string, Row> rows;  // by scene
    std::string table;                // the rows as printed, without the timing line
};

int run(const std::string& command) {
    const int raw = std::system(command.c_str());
    // Returns the command's exit status, or -1 when std::system itself fails or the shell did not
    // exit normally, for example when it was killed by a signal.
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

MeterRun meter(const ScratchDir& dir, const std::string& args) {
    MeterRun r;
    // Paths go inside single quotes, but `args` is pasted in as it is, so callers quote any paths
    // they pass; stdout and stderr go to files in the scratch directory.
    r.status = run("cd '" + kShow + "' && '" + kMeter + "' " + args + " > '" + dir.file("meter.out") + "' 2> '" +
                   dir.file("meter.err") + "'");
    r.out = slurp(dir.file("meter.out"));
    r.err = slurp(dir.file("meter.err"));
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string scene, from, to, bar1, bar2;
        Row row;
        // A table row reads: scene, two words for its range, a bar, three numbers for screen,
        // field and red, a bar, then the two per-pixel numbers; headers, the timing line and the
        // check lines fail this and are skipped.
        if (words >> scene >> from >> to >> bar1 >> row.screen >> row.field >> row.red >> bar2 >> row.pixels >>
                row.pixelsRed &&
            bar1 == "|" && bar2 == "|") {
            r.rows[scene] = row;
            // The kept lines are joined in printed order, so two runs can be compared as text.
            r.table += line + "\n";
        }
    }
    return r;
}

TEST(FlashMeterShow, FindsTheMosaicStrobeInTheCaptureOfOrders68To70) {
    ScratchDir dir;
    // Captures orders 68 to 70 at 70 fps and keeps the frame pictures and a log for the meter to
    // read back.
    ASSERT_EQ(run("'" + kCapture + "' --assets '" + kShow + "' --fps 70 --scale 1 --start-order 68 --stop-order 70 " +
                  "--frames '" + dir.file("frames") + "' --log '" + dir.file("mosaic.log") + "' '" +
                  dir.file("mosaic.mp4") + "' 2> '" + dir.file("capture.err") + "'"),
              0)
        << slurp(dir.file("capture.err"));

    const MeterRun fromCapture =
        meter(dir, "--frames '" + dir.file("frames") + "' --log '" + dir.file("mosaic.log") + "' --check");
    // With --check the meter exits 1 when a scene is over the targets.
    EXPECT_EQ(fromCapture.status, 1) << "over the targets\n" << fromCapture.out << fromCapture.err;
    EXPECT_NE(fromCapture.out.find("at 70 fps"), std::string::npos) << "the rate read from the log\n" << fromCapture.out;
    EXPECT_NE(fromCapture.out.find("check: over the targets in mosaicScene"), std::string::npos) << fromCapture.out;
    ASSERT_EQ(fromCapture.rows.count("mosaicScene"), 1u) << fromCapture.out;
    const Row mosaic = fromCapture.rows.at("mosaicScene");
    // Blocks change colour on nearly every frame of the reveal's second.
    EXPECT_GT(mosaic.screen, 3) << fromCapture.out;
    EXPECT_GT(mosaic.field, 10) << fromCapture.out;
    EXPECT_GT(mosaic.pixels, 15) << fromCapture.out;

    // The meter's own run of the show sees the very same frames.
    const MeterRun own = meter(dir, "--start-order 68 --stop-order 70");
    EXPECT_EQ(own.status, 0) << own.err;
    // The tables are compared whole, so every row and number must match between the captured
    // frames and the meter's own run.
    EXPECT_EQ(own.table, fromCapture.table);
}

TEST(FlashMeterShow, TheCaptureInCalmModeRevealsTheMosaicWithoutTheStrobe) {
    ScratchDir dir;
    ASSERT_EQ(run("'" + kCapture + "' --assets '" + kShow + "' --calm --fps 70 --scale 1 --start-order 68 " +
                  "--stop-order 70 --frames '" + dir.file("frames") + "' --log '" + dir.file("calm.log") + "' '" +
                  dir.file("calm.mp4") + "' 2> '" + dir.file("capture.err") + "'"),
              0)
        << slurp(dir.file("capture.err"));
    EXPECT_NE(slurp(dir.file("capture.err")).find("orders 68 to 70, calm mode -> "), std::string::npos)
        << slurp(dir.file("capture.err"));
    const MeterRun calm = meter(dir, "--frames '" + dir.file("frames") + "' --log '" + dir.file("calm.log") + "' --check");
    EXPECT_EQ(calm.status, 0) << calm.out << calm.err;
    ASSERT_EQ(calm.rows.count("mosaicScene"), 1u) << calm.out;
    // Below 3 per-pixel flashes in the worst second, against more than 15 in the strobed capture
    // above.
    EXPECT_LT(calm.rows.at("mosaicScene").pixels, 3) << calm.out;
}

TEST(FlashMeterShow, TheCalmShowStaysWithinTheTargetsFromStartToEnd) {
    ScratchDir dir;
    // The scrollers' letters are moving detail, counted per pixel but
    // checked only in phase.
    const MeterRun calm = meter(dir, "--calm --check --moving-detail starfieldScene");
    EXPECT_EQ(calm.status, 0) << calm.out << calm.err;
    EXPECT_NE(calm.out.find("check: within the targets"), std::string::npos) << calm.out;
    // Each listed scene must appear as exactly one row of the full calm run.
    for (const char* scene : {"introScene", "starfieldScene", "mosaicScene", "juliaScene", "end-picture"})
        EXPECT_EQ(calm.rows.count(scene), 1u) << scene << "\n" << calm.out;
    ASSERT_EQ(calm.rows.count("mosaicScene"), 1u);
    EXPECT_LT(calm.rows.at("mosaicScene").pixels, 3) << calm.out;
    EXPECT_LT(calm.rows.at("juliaScene").pixels, 3) << calm.out;
}

}  // namespace
