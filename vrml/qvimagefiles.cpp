// The files of images held in worlds.

#include "vrml/qvimagefiles.h"

#include "imagecodecs/image/ovximage.h"
#include "outside/png/ovxpng.h"
#include "vrml/qvurl.h"
#include "world3d/view/ovexprivatefolder.h"

#include "kit/core/ovexobjectdeathhooks.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace {

struct ImageFiles {
    std::unique_ptr<OvexPrivateFolder> folder;
    unsigned next = 0;
    std::map<std::string, std::string, std::less<>> written;  // "file:" URL -> local path
    // How many users each written image has, and the images of each user (once per use).
    std::map<std::string, std::size_t, std::less<>> userCount;
    std::unordered_map<const OvexObject*, std::vector<std::string>> usedBy;
    std::unique_ptr<OvexObjectDeathHook> deathHook;
};

ImageFiles& Files()
{
    static ImageFiles files;
    return files;
}

// A user died: each image it used loses it, and an image left without users goes with its file.
void ForgetUser(OvexObject* dying)
{
    ImageFiles& files = Files();
    const auto used = files.usedBy.find(dying);
    if (used == files.usedBy.end())
        return;
    const std::vector<std::string> urls = std::move(used->second);
    files.usedBy.erase(used);
    for (const std::string& url : urls) {
        const auto count = files.userCount.find(url);
        if (count == files.userCount.end() || --count->second != 0)
            continue;
        files.userCount.erase(count);
        if (const auto it = files.written.find(url); it != files.written.end()) {
            std::error_code ignored;
            std::filesystem::remove(it->second, ignored);
            files.written.erase(it);
        }
    }
}

// The path of a new file named `stem`, a fresh number and `extension` in the folder (made when needed).
std::string NewFile(std::string_view stem, std::string_view extension)
{
    ImageFiles& files = Files();
    if (!files.folder)
        files.folder = std::make_unique<OvexPrivateFolder>(kImageFolderPrefix);
    return files.folder->FilePath(std::string(stem) + std::to_string(++files.next) + std::string(extension));
}

} // namespace

void QvUseImageFile(std::string_view url, OvexObject* user)
{
    ImageFiles& files = Files();
    if (!user || files.written.find(url) == files.written.end())
        return;
    if (!files.deathHook)
        files.deathHook = std::make_unique<OvexObjectDeathHook>(&ForgetUser);
    std::vector<std::string>& urls = files.usedBy[user];
    if (std::find(urls.begin(), urls.end(), url) != urls.end())
        return;
    urls.emplace_back(url);
    ++files.userCount[std::string(url)];
}

std::string QvNewFetchedFile(std::string_view stem, std::string_view extension)
{
    // Known by its path, so that it can go with its users as the world's own images do.
    std::string path = NewFile(stem, extension);
    if (!path.empty())
        Files().written[path] = path;
    return path;
}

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
    ImageFiles& files = Files();
    files.folder.reset();
    files.written.clear();
    files.userCount.clear();
    files.usedBy.clear();
    files.deathHook.reset();
}
