#include <gmock/gmock.h>

#include <QImage>
#include <QProcess>

#include "support/temporary_home.h"

namespace nv {
namespace {

using testing::HasSubstr;

/// Runs the renderer on the real key templates and on the test's own pictures.
class Renderer : public testing::Test {
protected:
    Renderer() {
        for (const char* shared : {"keys", "fragments", "palette.txt"}) {
            std::filesystem::create_symlink(platform::Path(NV_RESOURCES) / shared, folder.path() / shared);
        }
    }

    void draw(const std::string& name, const std::string& body) {
        folder.write("pictures/" + name + ".svg", "<svg width='10' height='5'>" + body + "</svg>");
    }

    /// What it complained about.
    std::string run(int expectedStatus = EXIT_SUCCESS) {
        QProcess renderer;
        renderer.setWorkingDirectory(folder.path().c_str());
        renderer.start(NV_ARTWORK_PROGRAM, {".", "bundle", "state"});
        renderer.waitForFinished(-1);
        EXPECT_EQ(renderer.exitCode(), expectedStatus);
        return renderer.readAllStandardError().toStdString();
    }

    QImage picture(const std::string& name) { return QImage((folder.path() / "bundle" / (name + ".png")).c_str()); }

    test::TemporaryFolder folder;
};

TEST_F(Renderer, DrawsEachVariantAtTwiceItsSize) {
    draw("lamp",
         R"(<?defaults color=#ff0000?> <?picture name=lamp_off?> <?picture name=lamp_on color={{accent}} lit=yes?>
                    <rect width="{{#lit}}10{{/lit}}{{^lit}}5{{/lit}}" height="5" fill="{{color}}"/>)");
    EXPECT_EQ(run(), "");

    ASSERT_EQ(picture("lamp_off").size(), QSize(20, 10));
    EXPECT_EQ(picture("lamp_off").pixel(0, 0), 0xFFFF0000);
    EXPECT_EQ(picture("lamp_off").pixel(19, 0), 0u);
    EXPECT_EQ(picture("lamp_on").pixel(19, 0), 0xFF00FFFF);
}

TEST_F(Renderer, DrawsAPictureInItsMostFrequentColoursWhenAskedTo) {
    const std::string body =
        R"(<rect width="5" height="5" fill="#ff0000"/><rect x="5" width="5" height="5" fill="#0000ff"
                                    fill-opacity="0.5"/>)";
    draw("full", body);
    draw("flat", "<?picture indexed=yes?>" + body);
    EXPECT_EQ(run(), "");

    EXPECT_NE(picture("full").format(), QImage::Format_Indexed8);
    const QImage flat = picture("flat");
    ASSERT_EQ(flat.format(), QImage::Format_Indexed8);
    EXPECT_EQ(flat.size(), QSize(20, 10));
    EXPECT_EQ(flat.pixel(0, 0), 0xFFFF0000);
    EXPECT_EQ(qAlpha(flat.pixel(19, 0)), qAlpha(picture("full").pixel(19, 0)));
}

TEST_F(Renderer, RedrawsOnlyWhatChangedAndRemovesWhatIsGone) {
    for (const char* name : {"kept", "changed", "gone"}) {
        draw(name, "");
    }
    run();
    folder.write("bundle/kept.png", "left alone");
    draw("changed", "<rect width='10' height='5'/>");
    std::filesystem::remove(folder.path() / "pictures/gone.svg");
    run();

    EXPECT_EQ(folder.read("bundle/kept.png"), "left alone");
    EXPECT_EQ(picture("changed").pixel(0, 0), 0xFF000000);
    EXPECT_TRUE(picture("gone").isNull());
}

TEST_F(Renderer, FailsWithTheFileAndItsFault) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"{{typo}}", "bad.svg: no value for {{typo}}"},
        {"<g>", "bad.svg: not a valid SVG"},
        {"{{>absent}}", "fragments/absent.svg"},
        {"<?defaults a={{a}}?>{{a}}", "{{a}} refers to itself"},
    };
    for (const auto& [body, message] : cases) {
        draw("bad", body);
        EXPECT_THAT(run(EXIT_FAILURE), HasSubstr(message));
    }
}

}  // namespace
}  // namespace nv
