#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/image.h"

namespace ks {
namespace {

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    void writeBytes(const std::string& p, const std::string& bytes) const {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::filesystem::path dir_;
};

TEST_F(PngFileTest, RoundTripKeepsEveryPixelAndTheRowOrder) {
    Image image = Image::filled(5, 3, 0, 0, 0, 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 50);
            p[1] = static_cast<std::uint8_t>(y * 100);
            p[2] = 7;
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    std::string error;
    ASSERT_TRUE(writePng(image, path("a.png"), error)) << error;
    auto back = readPng(path("a.png"), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST_F(PngFileTest, UnreadableFilesGiveOneLineNamingTheFile) {
    std::string pngHeader = "\x89PNG\r\n\x1a\n";
    writeBytes(path("garbage.png"), "this is not a picture at all");
    writeBytes(path("empty.png"), "");
    // A real file cut short after its header.
    Image image = Image::filled(64, 64, 10, 200, 30);
    std::string error;
    ASSERT_TRUE(writePng(image, path("full.png"), error)) << error;
    std::ifstream in(path("full.png"), std::ios::binary);
    std::string full((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeBytes(path("cut.png"), full.substr(0, full.size() / 2));
    writeBytes(path("header_only.png"), pngHeader);

    for (const char* name : {"missing.png", "garbage.png", "empty.png", "cut.png", "header_only.png"}) {
        error.clear();
        EXPECT_FALSE(readPng(path(name), error)) << name;
        EXPECT_NE(error.find(path(name)), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(PngFileTest, WritingRefusesBadImagesAndBadPaths) {
    std::string error;
    Image wrongSize{2, 2, std::vector<std::uint8_t>(15, 0)};
    EXPECT_FALSE(writePng(wrongSize, path("bad.png"), error));
    EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path("bad.png")));

    error.clear();
    std::string nowhere = path("no_such_dir/x.png");
    EXPECT_FALSE(writePng(Image::filled(1, 1, 0, 0, 0), nowhere, error));
    EXPECT_NE(error.find(nowhere), std::string::npos) << error;
}

} // namespace
} // namespace ks
