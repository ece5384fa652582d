#pragma once
// Files the reader writes for images held in a world and for fetched sounds and images: one private folder per
// session (outside the installation), removed with everything in it when the reader shuts down. An image
// file of a world goes earlier, with the last view that uses it.

#include <string>
#include <string_view>

// Writes the pixels (as a Texture2 image holds them) as a new "SFIMAGE….BMP" file and returns its "file:"
// URL; empty when nothing could be written (an empty image, or no folder).
std::string QvWriteImageFile(int width, int height, int components, const unsigned char* pixels);

// Notes that `user` (a view or placeholder) shows the image file this reader wrote for `url` (or the fetched
// file of that path); the file is removed when the last of its users dies. Nothing for any other URL or
// without a user.
class OvexObject;
void QvUseImageFile(std::string_view url, OvexObject* user);

// The local path of an image file this reader wrote (by its "file:" URL); empty for any other URL. Such an
// image is the world's own: the shape is textured from it where it stands, never by a download.
std::string QvWrittenImagePath(std::string_view url);

// The path of a new file in the folder for data fetched for a world (a sound, an image): `stem`, a
// number no earlier file of the session had, then `extension`. Empty when there is no folder.
std::string QvNewFetchedFile(std::string_view stem, std::string_view extension);

// Removes the folder and its files.
void QvRemoveImageFiles();
