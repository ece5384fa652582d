// Bookmark files of the host browser: a container's children exported as a bookmark HTML file, the links of
// any HTML file imported as children, an HTML file's title, and the top-level menus of a hot-list profile.

#include "kit/containers/ovexcontainer.h"

#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/paths.h"
#include "platform/win32/profile.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const char* name, const char* mode)
{
    if (!name || !*name)
        return File();
    return File(std::fopen(win32::NativePath(name).c_str(), mode));
}

std::string TextOf(OvexObject* object, char* (OvexObject::*get)(char*, std::size_t))
{
    std::vector<char> text(OBJECT_TITLE_SIZE, '\0');
    (object->*get)(text.data(), text.size());
    return text.data();
}

// Titles and URLs are written with & < > " escaped, so that any text reads back as it was.
std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// The four escapes above and numeric character references below 256 back to their characters; anything
// else stays as it stands.
std::string Decoded(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> names[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [name, c] : names)
                if (kittext::StartsWithNoCase(text.substr(i), name)) {
                    out += c;
                    i += name.size();
                    replaced = true;
                    break;
                }
            if (!replaced && text.substr(i).starts_with("&#")) {
                std::size_t end = i + 2;
                int value = 0;
                while (end < text.size() && end < i + 6 && std::isdigit(static_cast<unsigned char>(text[end])))
                    value = value * 10 + (text[end++] - '0');
                if (end > i + 2 && end < text.size() && text[end] == ';' && value > 0 && value < 256) {
                    out += static_cast<char>(value);
                    i = end + 1;
                    replaced = true;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One scanner buffer of HTML_SCAN_LIMIT characters and its terminator.
struct ScanBuffer {
    std::vector<char> text = std::vector<char>(HTML_SCAN_LIMIT + 1, '\0');
    int length = 0;

    std::string_view View() const { return {text.data(), static_cast<std::size_t>(length)}; }
    void Clear()
    {
        length = 0;
        text[0] = '\0';
    }
};

// The attributes of a tag as names and values: blanks before a name are skipped, the name ends at '=' or a
// blank, a quoted value ends at its closing quote (or the end of the text), an unquoted one at a blank.
// Names are lower-cased; a name without '=' has no value.
std::vector<std::pair<std::string, std::string>> Attributes(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const std::size_t nameStart = i;
        while (i < text.size() && text[i] != '=' && !IsBlank(text[i]))
            ++i;
        std::string name = Lower(text.substr(nameStart, i - nameStart));
        std::string value;
        std::size_t after = i;
        while (after < text.size() && IsBlank(text[after]))
            ++after;
        if (after < text.size() && text[after] == '=') {
            i = after + 1;
            while (i < text.size() && IsBlank(text[i]))
                ++i;
            if (i < text.size() && text[i] == '"') {
                const std::size_t close = text.find('"', i + 1);
                const std::size_t end = close == std::string_view::npos ? text.size() : close;
                value = text.substr(i + 1, end - i - 1);
                i = end == text.size() ? end : end + 1;
            } else {
                const std::size_t start = i;
                while (i < text.size() && !IsBlank(text[i]))
                    ++i;
                value = text.substr(start, i - start);
            }
        }
        if (!name.empty())
            attributes.emplace_back(std::move(name), Decoded(value));
        else if (i == nameStart)
            ++i; // a stray '=' or quote
    }
    return attributes;
}

// The drive ("C:") and directory ("\W\") of a file name, as the import's links need them.
void SplitFileName(std::string_view file, std::string& drive, std::string& directory)
{
    drive.clear();
    if (file.size() >= 2 && std::isalpha(static_cast<unsigned char>(file[0])) && file[1] == ':') {
        drive = file.substr(0, 2);
        file.remove_prefix(2);
    }
    const std::size_t slash = file.find_last_of("\\/");
    directory = slash == std::string_view::npos ? std::string() : std::string(file.substr(0, slash + 1));
}

bool HasScheme(std::string_view url)
{
    for (std::string_view scheme : {"file:", "ftp:", "mailto:", "http:", "telnet:", "news:", "gopher:"})
        if (kittext::StartsWithNoCase(url, scheme))
            return true;
    return url.size() >= 2 && std::isalpha(static_cast<unsigned char>(url[0])) && url[1] == ':';
}

// A link's URL completed against the HTML file it was found in.
std::string CompletedUrl(const std::string& url, std::string_view htmlFile, const std::string& drive,
                         const std::string& directory)
{
    if (HasScheme(url))
        return url;
    if (!url.empty() && (url[0] == '/' || url[0] == '\\'))
        return drive + directory + url.substr(1);
    if (!url.empty() && url[0] == '#')
        return std::string(htmlFile) + url;
    return directory + url;
}

// Reads an HTML file's tags, collecting the text of links and titles: the import and the title share it.
class HtmlReader {
public:
    HtmlReader(OvexContainer* container, std::FILE* file) : container(container), file(file) {}

    // Reads the next tag; false at the end of the file.
    bool Next()
    {
        return container->GetNextControl(file, tag.text.data(), &tag.length, attributes.text.data(),
                                         &attributes.length, text.text.data(), &text.length, collecting ? 1 : 0) != 0;
    }
    std::string Tag() const { return Lower(tag.View()); }

    OvexContainer* container;
    std::FILE* file;
    ScanBuffer tag;
    ScanBuffer attributes;
    ScanBuffer text;
    bool collecting = false;
};

} // namespace

int OvexContainer::GetControlText(std::FILE* file, char* tag, int* tagLength, char* attributes, int* attributesLength)
{
    if (!file || !tag || !tagLength || !attributes || !attributesLength)
        return 0;
    *tagLength = 0;
    *attributesLength = 0;
    tag[0] = attributes[0] = '\0';
    int c = std::fgetc(file);
    for (; c != EOF && c != ' ' && c != '>' && c != '\r' && c != '\n'; c = std::fgetc(file))
        if (*tagLength < HTML_SCAN_LIMIT)
            tag[(*tagLength)++] = static_cast<char>(c);
    tag[*tagLength] = '\0';
    if (c == EOF)
        return 0;
    if (c == '>')
        return 1;
    for (c = std::fgetc(file); c != EOF && c != '>'; c = std::fgetc(file))
        if (c != '\r' && c != '\n' && *attributesLength < HTML_SCAN_LIMIT)
            attributes[(*attributesLength)++] = static_cast<char>(c);
    // Only trailing blanks go: a value's closing quote just before '>' stays.
    while (*attributesLength > 0 && IsBlank(attributes[*attributesLength - 1]))
        --*attributesLength;
    attributes[*attributesLength] = '\0';
    return c == EOF ? 0 : 1;
}

int OvexContainer::GetNextControl(std::FILE* file, char* tag, int* tagLength, char* attributes, int* attributesLength,
                                  char* text, int* textLength, int collect)
{
    if (!file || !text || !textLength)
        return 0;
    int c = std::fgetc(file);
    for (; c != EOF && c != '<'; c = std::fgetc(file)) {
        if (collect && c != '\r' && c != '\n' && *textLength >= 0 && *textLength < HTML_SCAN_LIMIT)
            text[(*textLength)++] = static_cast<char>(c);
    }
    if (*textLength >= 0 && *textLength <= HTML_SCAN_LIMIT)
        text[*textLength] = '\0';
    if (c == EOF)
        return 0;
    return GetControlText(file, tag, tagLength, attributes, attributesLength);
}

int OvexContainer::ImportHTMLFile(const char* fileName)
{
    File file = OpenFile(fileName, "r");
    if (!file)
        return 0;
    const std::string_view htmlFile = kittext::View(fileName);
    std::string drive;
    std::string directory;
    SplitFileName(htmlFile, drive, directory);

    HtmlReader reader(this, file.get());
    std::string url;
    std::string imageSource;
    std::string imageAlt;
    while (reader.Next()) {
        const std::string tag = reader.Tag();
        if (tag == "/html")
            break;
        if (tag == "a") {
            reader.collecting = true;
            reader.text.Clear();
            url.clear();
            imageSource.clear();
            imageAlt.clear();
            for (const auto& [name, value] : Attributes(reader.attributes.View())) {
                if (name == "href")
                    url = value;
                else if (name == "name")
                    url = std::string(htmlFile) + ":" + value;
            }
        } else if (tag == "img") {
            imageSource.clear();
            imageAlt.clear();
            for (const auto& [name, value] : Attributes(reader.attributes.View())) {
                if (name == "src")
                    imageSource = value;
                else if (name == "alt")
                    imageAlt = value;
            }
        } else if (tag == "h1" || tag == "title") {
            reader.collecting = true;
            reader.text.Clear();
        } else if (tag == "/h1" || tag == "/h2" || tag == "/h3" || tag == "/h4" || tag == "/h5" || tag == "/h6"
                   || tag == "/b" || tag == "/i" || tag == "/font" || tag == "/title") {
            reader.collecting = false;
        } else if (tag == "/a") {
            if (reader.collecting && reader.text.length == 0) {
                const std::string& title = imageAlt.empty() ? imageSource : imageAlt;
                reader.text.Clear();
                for (char c : title)
                    if (reader.text.length < HTML_SCAN_LIMIT)
                        reader.text.text[reader.text.length++] = c;
            }
            reader.collecting = false;
            const std::string title = Decoded(reader.text.View());
            const std::string target = CompletedUrl(url, htmlFile, drive, directory);
            if (OvexObject* child = InstantiateObject(CID_FILE, nullptr, title.c_str(), target.c_str()))
                // The URL is kept whole as the link's URL too, beyond what a file name holds.
                child->SetURL(target.c_str());
        }
        // Every other tag (layout, lists, emphasis, forms, unknown ones) changes nothing.
    }
    return 0;
}

int OvexContainer::GetHTMLTitle(const char* fileName, char* out, std::size_t capacity)
{
    kittext::CopyBounded(out, capacity, {});
    File file = OpenFile(fileName, "r");
    if (!file)
        return 0;
    HtmlReader reader(this, file.get());
    while (reader.Next()) {
        const std::string tag = reader.Tag();
        if (tag == "/html")
            break;
        if (tag == "title" || tag == "h1" || tag == "a") {
            reader.collecting = true;
            reader.text.Clear();
        } else if (tag == "/title") {
            kittext::CopyBounded(out, capacity, Decoded(reader.text.View()));
            return 0;
        } else if (tag == "/h1" || tag == "/a" || tag == "/b" || tag == "/i" || tag == "/font") {
            reader.collecting = false;
        }
    }
    return 0;
}

int OvexContainer::ExportFolderToHTML(const char* fileName)
{
    File file = OpenFile(fileName, "w");
    if (!file)
        return 0;
    std::string html = "<!DOCTYPE MCOM-Bookmark-file-1>\n"
                       "<!-- This is an automatically generated file. \n"
                       "     It will be read and overwritten.\n"
                       "     Do Not Edit! -->\n"
                       "<TITLE>Personal Bookmarks</TITLE>\n"
                       "<H1>Personal Bookmarks</H1>\n"
                       "<DL><p>\n";
    for (OvexObject* child = pGetFirstChild(); child; child = child->pGetNextSibling()) {
        // Imported links are files: a child without URL is written with its file.
        std::string url = TextOf(child, &OvexObject::GetURL);
        if (url.empty())
            url = TextOf(child, &OvexObject::GetFile);
        html += "   <DT><A HREF=\"" + Escaped(url) + "\" >" + Escaped(TextOf(child, &OvexObject::GetTitle)) + "</A>\n ";
    }
    html += "</DL><p>\n";
    const bool written = std::fwrite(html.data(), 1, html.size(), file.get()) == html.size();
    return std::fclose(file.release()) == 0 && written ? 1 : 0;
}

int OvexContainer::ImportNCSAHOTLIST(const char* profile)
{
    if (!profile || !*profile)
        return 1;
    char dataPath[OBJECT_PATH_SIZE] = {};
    if (OvexSessionMgr* session = pGetSessionMgr())
        session->GetDataPath(dataPath, sizeof dataPath);
    for (int menu = 0;; ++menu) {
        const std::string section = "User Menu" + std::to_string(menu);
        char name[OBJECT_TITLE_SIZE] = {};
        GetPrivateProfileString(section.c_str(), "Menu_Name", "", name, sizeof name, profile);
        if (name[0] == '\0')
            break;
        char type[64] = {};
        GetPrivateProfileString(section.c_str(), "Menu_Type", "", type, sizeof type, profile);
        if (std::string_view(type) == "TOPLEVEL") {
            const std::string folderFile = std::string(dataPath) + "userm" + std::to_string(menu) + ".flr";
            InstantiateObject(CID_FILECONTAINER, nullptr, name, folderFile.c_str());
        }
    }
    return 1;
}
