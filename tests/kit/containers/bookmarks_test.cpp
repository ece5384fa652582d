// Bookmark files: the export's exact lines, import of what was exported and of other pages' links, the
// scanner's long tags, texts and values, an HTML file's title, and the hot-list profile's top menus.

#include "kit/container_session.h"
#include "kit/object_texts.h"

#include "kit/core/classids.h"
#include "platform/win32/paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Bookmarks : public ContainerSession {
protected:
    void SetUp() override
    {
        ContainerSession::SetUp();
        folder = NewContainer(0, RECT{0, 0, 100, 100});
        target = NewContainer(0, RECT{0, 0, 100, 100});
    }

    // A file of the test's folder with `text`; its name in the kit's form.
    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(fs::path(config.path) / name, std::ios::binary) << text;
        return win32::WindowsPath((fs::path(config.path) / name).string());
    }
    std::string Read(const std::string& name)
    {
        std::ifstream in(fs::path(config.path) / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string KitName(const std::string& name) { return win32::WindowsPath((fs::path(config.path) / name).string()); }

    // Title and file (the link) of each child.
    static std::vector<std::pair<std::string, std::string>> Links(OvexContainer* container)
    {
        std::vector<std::pair<std::string, std::string>> links;
        for (OvexObject* child = container->pGetFirstChild(); child; child = child->pGetNextSibling())
            links.emplace_back(Text(child, &OvexObject::GetTitle), Text(child, &OvexObject::GetURL));
        return links;
    }

    OvexObject* AddLink(const std::string& title, const std::string& url)
    {
        OvexObject* child = folder->InstantiateObject(CID_FILE, nullptr, title.c_str(), nullptr);
        child->SetURL(url.c_str());
        return child;
    }

    OvexContainer* folder = nullptr;
    OvexContainer* target = nullptr;
};

} // namespace

TEST_F(Bookmarks, TwoChildrenExportToNineLinesAndTwoEntryLinesEachEndingInALineEndAndABlank)
{
    AddLink("One", "http://h/one.wrl");
    AddLink("Two", "http://h/two.html");
    ASSERT_EQ(folder->ExportFolderToHTML(KitName("bm.html").c_str()), 1);
    EXPECT_EQ(Read("bm.html"), "<!DOCTYPE MCOM-Bookmark-file-1>\n"
                               "<!-- This is an automatically generated file. \n"
                               "     It will be read and overwritten.\n"
                               "     Do Not Edit! -->\n"
                               "<TITLE>Personal Bookmarks</TITLE>\n"
                               "<H1>Personal Bookmarks</H1>\n"
                               "<DL><p>\n"
                               "   <DT><A HREF=\"http://h/one.wrl\" >One</A>\n "
                               "   <DT><A HREF=\"http://h/two.html\" >Two</A>\n "
                               "</DL><p>\n");
    EXPECT_EQ(folder->ExportFolderToHTML(KitName("no/such/folder/bm.html").c_str()), 0);
}

TEST_F(Bookmarks, ImportExportImportKeepsTitlesAndUrlsWhateverTheirCharacters)
{
    const std::string longTitle(300, 't');
    const std::vector<std::pair<std::string, std::string>> links = {
        {"Fish & Chips <hot> \"now\"", "http://h/a.wrl?x=1&y=<2>&z=\"3\""},
        {longTitle, "http://h/" + std::string(600, 'u') + ".wrl"},
        {"Plain", "ftp://h/p.txt"},
    };
    for (const auto& [title, url] : links)
        AddLink(title, url);
    ASSERT_EQ(folder->ExportFolderToHTML(KitName("first.html").c_str()), 1);
    target->ImportHTMLFile(KitName("first.html").c_str());
    EXPECT_EQ(Links(target), links);
    for (OvexObject* child = target->pGetFirstChild(); child; child = child->pGetNextSibling())
        EXPECT_EQ(child->nGetClassID(), CID_FILE);
    // Imported links are files: exported again they keep their URLs.
    ASSERT_EQ(target->ExportFolderToHTML(KitName("second.html").c_str()), 1);
    EXPECT_EQ(Read("second.html"), Read("first.html"));
}

TEST_F(Bookmarks, LinksAreCompletedAgainstThePageTheyCameFrom)
{
    const std::string page = Write("page.html",
        "<HTML><HEAD><TITLE>Links &amp; more</TITLE></HEAD><BODY>\n"
        "<a href=\"#part\">Fragment</a>\n"
        "<A HREF=\"/root.wrl\">Rooted</A>\n"
        "<a href=\"bare.wrl\">Bare</a>\n"
        "<a href=\"mailto:me@h\">Mail</a>\n"
        "<a href=\"D:\\w\\x.wrl\">Drive</a>\n"
        "<a href=\"http://h/i.wrl\"><img src=\"pic.gif\" alt=\"Picture\"></a>\n"
        "<a href=\"http://h/j.wrl\"><IMG SRC=\"only.gif\" ISMAP></a>\n"
        "<a name=\"here\">Named</a>\n"
        "</BODY></HTML><a href=\"after.wrl\">After the end</a>");
    target->ImportHTMLFile(page.c_str());
    const std::string directory = page.substr(2, page.rfind('\\') - 1); // without the drive
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Fragment", page + "#part"},
        {"Rooted", page.substr(0, page.rfind('\\') + 1) + "root.wrl"},
        {"Bare", directory + "bare.wrl"},
        {"Mail", "mailto:me@h"},
        {"Drive", "D:\\w\\x.wrl"},
        {"Picture", "http://h/i.wrl"},
        {"only.gif", "http://h/j.wrl"},
        {"Named", page + ":here"},
    };
    EXPECT_EQ(Links(target), expected);

    char title[OBJECT_TITLE_SIZE] = "old";
    EXPECT_EQ(target->GetHTMLTitle(page.c_str(), title, sizeof title), 0);
    EXPECT_STREQ(title, "Links & more");
    target->GetHTMLTitle(KitName("missing.html").c_str(), title, sizeof title);
    EXPECT_STREQ(title, "");
    EXPECT_EQ(target->ImportHTMLFile(KitName("missing.html").c_str()), 0);
}

TEST_F(Bookmarks, TheScannerKeepsLongTagsValuesAndTextsAndSurvivesBrokenFiles)
{
    // Longer than the attribute and text buffers of old, within what an object's title and URL hold.
    const std::string longUrl = "http://h/" + std::string(900, 'p') + ".wrl";
    const std::string longText(900, 'x');
    const std::string huge(HTML_SCAN_LIMIT + 100, 'z');
    const std::string page = Write("long.html",
        "<a href=\"" + longUrl + "\" add_date=\"1\">" + longText + "</a>\n"
        "<a href=\"" + huge + "\">Huge</a>\n"
        "<a href=\"http://h/x.wrl\">Cut off at the end of the file");
    target->ImportHTMLFile(page.c_str());
    const auto links = Links(target);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].first, longText);
    EXPECT_EQ(Text(target->pGetFirstChild(), &OvexObject::GetURL), longUrl);
    EXPECT_EQ(links[1].first, "Huge");

    // Files that end inside a tag or a value.
    for (const char* broken : {"<a href=\"http://h/open", "<a", "<", "<a href=\"x\">t</a", "<title>never closed"}) {
        SCOPED_TRACE(broken);
        OvexContainer* scratch = NewContainer(0, RECT{0, 0, 10, 10});
        scratch->ImportHTMLFile(Write("broken.html", broken).c_str());
        char title[64] = "old";
        scratch->GetHTMLTitle(KitName("broken.html").c_str(), title, sizeof title);
        EXPECT_STREQ(title, "");
        delete scratch;
    }
}

TEST_F(Bookmarks, HotListProfilesGiveAFolderPerTopLevelMenu)
{
    mgr->szSetDataPath((win32::WindowsPath(config.path) + "\\").c_str());
    const std::string profile = Write("hotlist.ini",
        "[User Menu0]\nMenu_Name=Worlds\nMenu_Type=TOPLEVEL\nItem0=Castle,http://h/castle.wrl\nItem1=MENU,1\n"
        "[User Menu1]\nMenu_Name=Sub\nMenu_Type=SUBMENU\n"
        "[User Menu2]\nMenu_Name=Lower\nMenu_Type=toplevel\n"
        "[User Menu3]\nMenu_Name=Tools\nMenu_Type=TOPLEVEL\n"
        "[User Menu5]\nMenu_Name=Unreached\nMenu_Type=TOPLEVEL\n");
    EXPECT_EQ(target->ImportNCSAHOTLIST(profile.c_str()), 1);
    std::vector<std::string> folders;
    for (OvexObject* child = target->pGetFirstChild(); child; child = child->pGetNextSibling()) {
        EXPECT_EQ(child->nGetClassID(), CID_FILECONTAINER);
        const std::string file = Text(child, &OvexObject::GetFile);
        folders.push_back(Text(child, &OvexObject::GetTitle) + " " + file.substr(file.rfind('\\') + 1));
    }
    EXPECT_EQ(folders, (std::vector<std::string>{"Worlds userm0.flr", "Tools userm3.flr"}));
    EXPECT_EQ(target->ImportNCSAHOTLIST(KitName("missing.ini").c_str()), 1);
}
