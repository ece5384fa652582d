// The kit's long steps ask one question, a stop signal or the run's time is up, and give up once it answers:
// a texture's read, and the split of a mesh's faces made at a draw. The picture a run ends with is still written.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/renderkit/facesplit.h"
#include "platform/win32/surface.h"
#include "support/bmp_bytes.h"
#include "support/passed_run_deadline.h"
#include "support/temp_folder.h"

namespace {

// A mesh of one face the fan does not cover: a five-pointed star drawn in one stroke.
rk::Mesh Star()
{
    rk::Mesh mesh;
    mesh.faces.push_back({0, 5});
    for (int i = 0; i < 5; ++i) {
        const double angle = 2 * 3.14159265358979 * (i * 2 % 5) / 5;
        rk::Vertex v;
        v.position = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0};
        mesh.corners.push_back(i);
        mesh.vertices.push_back(v);
    }
    return mesh;
}

TEST(RunEnd, TheKitsLongStepsGiveUpOnceTheRunsTimeIsUpAndThePictureIsStillWritten)
{
    TempFolder folder;
    const std::string bmp = folder.path + "/wall.bmp";
    std::ofstream(bmp, std::ios::binary) << Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    const std::string png = folder.path + "/picture.png";
    for (bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "the run's time is up" : "time left");
        std::optional<PassedRunDeadline> deadline;
        if (ended)
            deadline.emplace();
        RkTexture* texture = rkReadTexture(bmp.c_str());
        EXPECT_EQ(texture != nullptr, !ended) << "a texture's read";
        if (texture)
            rkDestroyTexture(texture);
        rk::Mesh star = Star();
        ASSERT_FALSE(rk::FansExactly(star, star.faces[0]));
        rk::SplitOf(star);
        EXPECT_EQ(star.split != nullptr, !ended) << "a split cut short is used once and not kept";
        std::filesystem::remove(png);
        EXPECT_TRUE(win32::Surface(64, 64).SavePng(png));
        EXPECT_TRUE(std::filesystem::exists(png));
    }
}

} // namespace
