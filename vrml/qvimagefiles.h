#pragma once
// Files the reader writes for images held in a world and for fetched sounds and images: one private folder of the data directory per
// session, removed with everything in it when the reader shuts down.

#include <string>
#include <string_view>

// Where the folder goes; empty (the default) or an unusable directory puts it in the temporary directory.
void QvSetImageFolderParent(std::string_view directory);

// Writes the pixels (as a Texture2 image holds them) as a new "SFIMAGE….BMP" file and returns its "file:"
// URL; empty when nothing could be written (an empty image, or no folder).
std::string QvWriteImageFile(int width, int height, int components, const unsigned char* pixels);

// The local path of an image file this reader wrote (by its "file:" URL); empty for any other URL. Such an
// image is the world's own: the shape is textured from it where it stands, never by a download.
std::string QvWrittenImagePath(std::string_view url);

// The path of a new file in the folder for data fetched for a world (a sound, an image): `stem`, a
// number no earlier file of the session had, then `extension`. Empty when there is no folder.
std::string QvNewFetchedFile(std::string_view stem, std::string_view extension);

// Removes the folder and its files.
void QvRemoveImageFiles();
