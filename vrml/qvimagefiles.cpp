// The files of images held in worlds.

#include "vrml/qvimagefiles.h"

#include "imagecodecs/image/ovximage.h"
#include "outside/png/ovxpng.h"
#include "vrml/qvurl.h"
#include "world3d/view/ovexprivatefolder.h"

#include <map>
#include <memory>

namespace {

struct ImageFiles {
    std::string parent;
    std::unique_ptr<OvexPrivateFolder> folder;
    unsigned next = 0;
    std::map<std::string, std::string, std::less<>> written;  // "file:" URL -> local path
};

ImageFiles& Files()
{
    static ImageFiles files;
    return files;
}

} // namespace

void QvSetImageFolderParent(std::string_view directory) { Files().parent = directory; }

namespace {

// The path of a new file named `stem`, a fresh number and `extension` in the folder (made when needed).
std::string NewFile(std::string_view stem, std::string_view extension)
{
    ImageFiles& files = Files();
    if (!files.folder)
        files.folder = std::make_unique<OvexPrivateFolder>("tazel-images-");
    return files.folder->FilePath(files.parent, std::string(stem) + std::to_string(++files.next) + std::string(extension));
}

} // namespace

std::string QvNewFetchedFile(std::string_view stem, std::string_view extension) { return NewFile(stem, extension); }

std::string QvWriteImageFile(int width, int height, int components, const unsigned char* pixels)
{
    if (!pixels || width <= 0 || height <= 0)
        return {};
    // An image with alpha (two or four components) goes into a PNG file, which keeps it; others into a BMP.
    const bool alpha = components == 2 || components == 4;
    const std::string path = NewFile("SFIMAGE", alpha ? ".PNG" : ".BMP");
    if (path.empty())
        return {};
    if (alpha ? WriteImagePng(path.c_str(), width, height, components, pixels) != OUTSIDE_CONVERT_OK
              : Texture2Bmp(path.c_str(), width, height, components, pixels) != 0)
        return {};
    std::string url = QvFileUrl(path);
    Files().written[url] = path;
    return url;
}

std::string QvWrittenImagePath(std::string_view url)
{
    const auto& written = Files().written;
    const auto it = written.find(url);
    return it == written.end() ? std::string() : it->second;
}

void QvRemoveImageFiles()
{
    Files().folder.reset();
    Files().written.clear();
}
