// A world read after the string handles have passed what 16 bits can name: its shapes share one texture by
// name, and its anchors keep their URLs.

#include "real_view.h"
#include "support/temp_folder.h"

#include "imagecodecs/image/ovximage.h"
#include "kit/core/handlearray.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovextexturemgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class FullHandleTable : public RealView {
protected:
    void TearDown() override
    {
        for (int index : held)
            FreeStringHandle(index);
        RealView::TearDown();
    }

    std::vector<int> held;
    TempFolder folder;
};

} // namespace

TEST_F(FullHandleTable, AWorldOfManyAnchorsSharesItsTextureAndItsLastAnchorKeepsItsUrl)
{
    // What the anchors of a large world hold before the textured part of it is read: more strings than 16 bits
    // can name.
    for (int i = 0; i < 66000; ++i)
        held.push_back(AddStringCopy(("http://example.com/held" + std::to_string(i) + ".html").c_str()));
    EXPECT_GT(held.back(), HANDLE_OBJECT_INDEX_MAX);

    const std::vector<unsigned char> pixels(4 * 4 * 3, 200);
    ASSERT_EQ(0, Texture2Bmp((folder.path + "/tex.bmp").c_str(), 4, 4, 3, pixels.data()));
    std::string world = "#VRML V1.0 ascii\n";
    for (int i = 0; i < 3; ++i)
        world += "WWWAnchor { name \"http://example.com/a" + std::to_string(i) + ".html\" description \"anchor " +
            std::to_string(i) + "\" Cube {} }\n";
    world += "Texture2 { filename \"tex.bmp\" }\n";
    for (int i = 0; i < 200; ++i)
        world += "Separator { Translation { translation " + std::to_string(i % 20) + " " + std::to_string(i / 20) +
            " -10 } Cube {} }\n";
    std::ofstream(folder.path + "/anchors.wrl", std::ios::binary) << world;

    nReadVrmlFile(view, (folder.path + "/anchors.wrl").c_str());
    ServeRequests();

    OvexTextureMgr* textures = extensions->pGetOvexTextureMgr();
    ASSERT_NE(textures, nullptr);
    std::vector<int> references;
    for (int slot = 0; slot < OVEX_TEXTURE_SLOTS; ++slot)
        if (textures->pGetSlotTexture(slot))
            references.push_back(textures->nGetSlotReferences(slot));
    EXPECT_EQ(references, std::vector<int>{200}) << "one texture, loaded once, on all 200 cubes";

    std::string url;
    for (OvexLinkList* child = view->pGetFirstChild(); child; child = child->pGetNextSibling()) {
        auto* object = static_cast<OvexObject*>(child);
        char title[64] = {};
        if (std::string(object->GetTitle(title, sizeof title)) == "anchor 2") {
            char text[128] = {};
            url = object->GetURL(text, sizeof text);
        }
    }
    EXPECT_EQ(url, "http://example.com/a2.html");
}
