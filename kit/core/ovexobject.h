#pragma once
// The base of every object of the kit: folder entries, files, URLs, controls, containers, message handlers
// and 3D objects. An object keeps its texts as string-cache indexes, its window, icon and rectangles, four
// flag words (kit/core/objectbits.h), a responder that receives its command, a stream and a reference count.
//
// The virtual operations below are declared in their fixed order; a derived class appends its own after
// them. Texts are handed out by copying into the caller's buffer, bounded by the capacity the caller gives
// (OBJECT_PATH_SIZE for paths and names, up to OBJECT_TITLE_SIZE for titles) and always terminated.

#include "kit/core/objectbits.h"
#include "kit/core/ovexclass.h"
#include "kit/core/ovexlinklist.h"
#include "kit/core/ovexsession.h"
#include "kit/core/ovexweak.h"
#include "platform/win32/wintypes.h"

#include <cstddef>
#include <string>
#include <string_view>

class OvexContainer;
class OvexSessionMgr;
class OvexStream;
class OvexDataObject;
// Folder-file records (kit/containers): the compact and full forms of an object's and a container's record.
struct VARIABLEOBJECTCTR_fstrUCT16;
struct VARIABLESTRINGSOBJECTCTR_fstrUCT;
struct OBJECTCTR_fstrUCT;
struct VARIABLECONTAINERCTR_fstrUCT16;
struct VARIABLESTRINGSCONTAINERCTR_fstrUCT;
struct CONTAINERCTR_fstrUCT;

// The menu resource of the kit's object menu.
inline constexpr int OBJECT_MENU_ID = 107;
// What a plain object answers for its field specifier: the character '0'.
inline constexpr unsigned char OBJECT_FIELD_SPECIFIER_NONE = 0x30;

class OvexObject : public OvexLinkList, public OvexSession, public OvexClass {
public:
    // Linked into `parent`'s child list after `after` (at the end when `after` is null); every field at
    // its default. The object registers as live (kit/core/ovexobjectregistry.h).
    OvexObject(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form used by Clone: linked the same way, in session `mgr`, with `source`'s class ids and
    // attributes (its own string-cache entries) but without its focus and without its window.
    OvexObject(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    OvexObject(const OvexObject&) = delete;
    OvexObject& operator=(const OvexObject&) = delete;

    // Releases strings, image, stream and window, and clears every pointer that names the object.
    ~OvexObject() override;

    // The session and class tables lead here: the operation copies the whole object whichever base it is
    // called through. Copies the class ids only with a non-zero `withClassIds`.
    void AbsorbAttributes(OvexObject* source, int withClassIds) override;

    virtual OvexObject* Clone(OvexContainer* parent, OvexObject* after);
    // The object's window procedure; the result is 0 for every message here.
    virtual LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // String-cache indexes of the attribute texts; they store the index only and do not touch the cache.
    virtual void nSetTitleStrIndex(int index);
    virtual int nGetTitleStrIndex();
    virtual void nSetTitleMRIIndex(int index);
    virtual int nGetTitleMRIIndex();
    virtual void nSetFileStrIndex(int index);
    virtual int nGetSoundFileStrIndex();
    virtual void nSetSoundFileStrIndex(int index);
    virtual int nGetFileStrIndex();
    virtual void nSetParamStrIndex(int index);
    virtual int nGetParamStrIndex();
    virtual void nSetWorkingDirectoryStrIndex(int index);
    virtual int nGetWorkingDirectoryStrIndex();
    virtual void nSetImageFileStrIndex(int index);
    virtual int nGetImageFileStrIndex();
    virtual void nSetObjectLinkStrIndex(int index);
    virtual int nGetObjectLinkStrIndex();
    virtual void nSetIconIndex(int index);
    virtual int nGetIconIndex();
    virtual void hwndSetObject(HWND hwnd);
    virtual HWND hwndGetObject();
    virtual void nSetControlID(unsigned int id);
    virtual unsigned int nGetControlID();
    virtual void nSetGroupID(int id);
    virtual int nGetGroupID();
    virtual void nSetGroupOrder(int order);
    virtual int nGetGroupOrder();
    virtual void nSetResourceID(unsigned int id);
    virtual unsigned int nGetResourceID();
    // The handles only; no cache or GDI bookkeeping.
    virtual void hSetImage(HICON image);
    virtual HICON hGetImage();
    virtual void hSetThumbnail(HBITMAP thumbnail);
    virtual HBITMAP hGetThumbnail();
    // Setters copy the rectangle in (a null rectangle changes nothing); getters return the object's own
    // field.
    virtual void rcSetDesiredTitleArea(const RECT* rect);
    virtual RECT* rcGetDesiredTitleArea();
    virtual void rcSetDesiredImageArea(const RECT* rect);
    virtual RECT* rcGetDesiredImageArea();
    // Does nothing: the object area follows from the image and title areas.
    virtual void rcSetObjectArea(const RECT* rect);
    // The union of the image and title areas, by value.
    virtual RECT rcGetObjectArea();
    virtual void rcSetImageArea(const RECT* rect);
    virtual RECT* rcGetImageArea();
    virtual void rcSetTitleArea(const RECT* rect);
    virtual RECT* rcGetTitleArea();
    virtual unsigned short uSetTitleAlignmentFlagOn(unsigned short flags);
    virtual unsigned short uSetTitleAlignment(unsigned short flags);
    virtual unsigned short uGetTitleAlignment();
    virtual void nSetUseDefaultPaths(int paths);
    virtual int nGetUseDefaultPaths();
    virtual void nSetState(int state);
    virtual int nGetState();
    virtual void nSetRequest(int request);
    virtual int nGetRequest();
    virtual void nSetStyle(int style);
    virtual int nGetStyle();
    virtual void nSetRestrictedOp(int restrictedOp);
    virtual int nGetRestrictedOp();
    virtual void nSetMode(int mode);
    virtual int nGetMode();
    // The byte fields; the n getters sign-extend, cGetGeometryHint does not.
    virtual void nSetOpenMethod(int method);
    virtual int nGetOpenMethod();
    virtual void nSetPositionMethod(int method);
    virtual int nGetPositionMethod();
    virtual void cSetGeometryHint(unsigned char hint);
    virtual unsigned char cGetGeometryHint();
    virtual void nSetTreeLevel(int level);
    virtual int nGetTreeLevel();
    // MS-DOS date and time words, file size and attribute byte.
    virtual void uSetDate(unsigned int date);
    virtual unsigned int uGetDate();
    virtual void uSetTime(unsigned int time);
    virtual unsigned int uGetTime();
    virtual void lSetSize(long size);
    virtual long lGetSize();
    virtual void cSetAttributeFlags(char flags);
    virtual char cGetAttributeFlags();
    virtual void pSetTreeObject(OvexObject* object);
    virtual OvexObject* pGetTreeObject();
    virtual void pSetResponderObject(OvexObject* object);
    virtual OvexObject* pGetResponderObject();
    virtual void nSetResponderControlID(unsigned int id);
    virtual unsigned int nGetResponderControlID();
    virtual void nSetResponderMessage(unsigned int msg);
    virtual unsigned int nGetResponderMessage();
    virtual void lSetResponderParam1(long param);
    virtual long lGetResponderParam1();
    virtual void lSetResponderParam2(long param);
    virtual long lGetResponderParam2();
    // No fields here: the setters do nothing and the getters answer 0 (file objects keep them).
    virtual void nSetDriveNumber(int drive);
    virtual int nGetDriveNumber();
    virtual void nSetDriveType(int type);
    virtual int nGetDriveType();
    virtual void pSetContainerOpenedTo(OvexContainer* container);
    virtual OvexContainer* pGetContainerOpenedTo();
    virtual unsigned char cGetFieldSpecifier();
    virtual void cSetFieldSpecifier(unsigned char specifier);
    // The folder file whose children form the object menu: none for a plain object.
    virtual char* GetObjectMenuFile(char* out, std::size_t capacity);
    virtual int nGetObjectMenuID();

    // The attribute texts, kept in the string cache: a setter releases the old entry and takes a new one.
    virtual void SetTitle(const char* title);
    // The title from string resource `id` of the session's module; remembered as the title MRI index.
    virtual void SetTitle(int id);
    virtual void SetFile(const char* file);
    virtual void SetParams(const char* params);
    // The URL shares the params field.
    virtual void SetURL(const char* url);
    virtual void SetWorkingDirectory(const char* directory);
    virtual void SetImageFile(const char* file);
    virtual void SetObjectLink(const char* link);
    virtual char* GetTitle(char* out, std::size_t capacity);
    virtual char* GetFile(char* out, std::size_t capacity);
    virtual char* GetParams(char* out, std::size_t capacity);
    virtual char* GetURL(char* out, std::size_t capacity);
    virtual char* GetWorkingDirectory(char* out, std::size_t capacity);
    virtual char* GetImageFile(char* out, std::size_t capacity);
    virtual char* GetRecommendedImageFile(char* out, std::size_t capacity);
    virtual char* GetObjectLink(char* out, std::size_t capacity);
    virtual char* GetCFTextData(char* out, std::size_t capacity);

    // Flag words: On ORs the bits in, Off clears them; the attribute pair works on the attribute byte.
    virtual void SetStateFlagOn(int bits);
    virtual void SetStateFlagOff(int bits);
    virtual void SetStyleFlagOn(int bits);
    virtual void SetStyleFlagOff(int bits);
    virtual void SetRequestFlagOn(int bits);
    virtual void SetRequestFlagOff(int bits);
    virtual void SetRestrictedOpFlagOn(int bits);
    virtual void SetRestrictedOpFlagOff(int bits);
    virtual void SetAttributeFlagOn(int bits);
    virtual void SetAttributeFlagOff(int bits);

    virtual HCURSOR hGetObjectCursor();
    virtual int nGetClientWidth();
    virtual int nGetClientHeight();

    // Opening and editing.
    virtual int Open(int method, int mode, int reserved1, int reserved2, RECT* rect);
    virtual OvexContainer* OpenInContainer(int method, int viewType, int showIcons, int showText, RECT* rect,
                                           OvexContainer* container);
    virtual void Close();
    virtual OvexObject* Manipulate();
    virtual void* OpenObjectMenu(const char* menuFile, int x, int y, int reserved);
    virtual OvexContainer* OpenObjectNotebook(const char* file, OvexContainer* container, RECT* rect);
    virtual void EditTitle();
    virtual void EditProperties();

    // Folder-file records.
    virtual int StreamIn(OvexStream* stream);
    virtual int StreamInline(OvexStream* stream, const char* url, const char* file);
    virtual int StreamInVariableStrings(OvexStream* stream, VARIABLESTRINGSOBJECTCTR_fstrUCT* strings);
    virtual int StreamOutVariableStrings(OvexStream* stream, VARIABLESTRINGSOBJECTCTR_fstrUCT* strings);
    virtual int ConvertObjectContro_fstruct(VARIABLEOBJECTCTR_fstrUCT16* compact,
                                            VARIABLESTRINGSOBJECTCTR_fstrUCT* strings, OBJECTCTR_fstrUCT* full);
    virtual int ConvertContainerContro_fstruct(VARIABLECONTAINERCTR_fstrUCT16* compact,
                                               VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings,
                                               CONTAINERCTR_fstrUCT* full);
    virtual int StreamOut(OvexStream* stream);
    virtual int StreamInFile(unsigned long fileType, OvexStream* stream);
    virtual void GetPersistantData(void* data);
    virtual void SetPersistantData(void* data);

    // Layout.
    virtual void GetStartingPosition(POINT* point);
    virtual int HitTest(POINT* point);
    virtual void Position(int x, int y);
    virtual int AdjustAlignedAndFloatingRects(RECT* object, RECT* free, char keep);

    // Windows.
    virtual HWND CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam);
    virtual void InvalidateObjectWindow(const RECT* rect, int erase);
    virtual void UpdateObjectWindow();
    virtual void AttachObjectToWindow(int index);
    virtual int nGetObjectHandle();

    // Coordinates: an object's client is the client area of its nearest windowed ancestor.
    virtual void ObjectToClient(RECT* rect);
    virtual void ObjectToClient(POINT* point);
    virtual void ObjectToScreen(RECT* rect);
    virtual void ObjectToScreen(POINT* point);
    virtual void ClientToObject(RECT* rect);
    virtual void ClientToObject(POINT* point);
    virtual void ScreenToObject(RECT* rect);
    virtual void ScreenToObject(POINT* point);

    // Showing and painting.
    virtual void Show(int showCommand, int force);
    virtual void Paint(unsigned int code, HDC hdc, RECT* rect);
    // ORs `requests` into the request word and paints.
    virtual void RequestPaint(int requests, unsigned int code, HDC hdc, RECT* rect);
    // Clears the paint requests of the low byte; higher request bits stay.
    virtual void TerminatePaintRequest();
    virtual void Print();
    virtual void AssignImage();
    virtual HBITMAP CreateThumbnail(int width, int height);
    virtual int IsObjectInViewPort();
    virtual void Render(unsigned int code, HDC hdc, RECT* rect);
    virtual void RenderImageBackground(unsigned int code, HDC hdc, RECT* rect);
    virtual void RenderImage(unsigned int code, HDC hdc, RECT* rect);
    virtual void RenderTitleBackground(unsigned int code, HDC hdc, RECT* rect);
    virtual void RenderTitle(unsigned int code, HDC hdc, RECT* rect);
    virtual void RenderField(unsigned char field, RECT cell, unsigned int code, HDC hdc, RECT* rect);
    virtual void RenderBorder(HDC hdc, int kind, RECT* rect);
    virtual void RenderTip(const char* tip);
    virtual char* GetFieldText(unsigned char field, char* out, std::size_t capacity);

    // Mouse and drag and drop.
    virtual void MouseEnter(HWND hwnd, long x, long y, unsigned short keys);
    virtual void MouseLeave(HWND hwnd, long x, long y, unsigned short keys);
    virtual int DropThisObject(HWND hwnd, unsigned short keys, POINT* point);
    virtual int PrepDrag(HWND hwnd, unsigned short keys, POINT* point);
    virtual int WillIAcceptTheDraggedObjects();
    virtual int QueryContinueDrag(int escape, unsigned long keys);
    virtual int GiveFeedback(unsigned long effect, HDC hdc, int x, int y);
    virtual int DragEnter(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect);
    virtual int DragOver(unsigned long keys, POINT* point, unsigned long* effect);
    virtual int DragLeave();
    virtual int Drop(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect);

    // Edit operations.
    virtual int Copy(OvexContainer* target);
    virtual int Move(OvexContainer* target);
    virtual int Erase();
    virtual int Rename(const char* name);
    virtual int ChangeTitle(const char* title);
    virtual int ChangeFile(const char* file);
    virtual OvexObject* CreateFromTemplate(OvexContainer* parent, OvexObject* after);
    virtual int CreateTargetFileFromSource(char* target, std::size_t capacity, char* directory);
    virtual int SwitchToWorkingDirectory();
    virtual int AmIAValidTarget(OvexContainer* container, int operation);
    virtual int AmIDeleteable();
    // The requested restricted-operation bits that are refused for this object.
    virtual int AmIOperable(int bits);
    virtual int HandleTitleClash(OvexContainer* container, char* title, int operation);
    virtual void ExpandCollapse(int how);
    virtual int IsExpandable();
    virtual void SetResponderMethodParams(unsigned int msg, long param1, long param2);

    // Property enumeration: a plain object offers no properties.
    virtual int nEnumerateNextGroupProperty(unsigned int group);
    virtual char* szGetGroupPropertyName(unsigned int group, char* name);
    virtual int nEnumerateNextItemProperty(unsigned int group, unsigned int& item, char* name);
    virtual char* szGetItemPropertyName(unsigned int item, char* name);
    virtual unsigned int uGetPropertyDataType(unsigned int item);
    virtual int nEnumerateNextItemEnumProperty(unsigned int item, char* name);
    virtual char* szGetItemEnumPropertyName(unsigned int item, char* enumName, char* name);
    virtual int nGetEnumMultipleSelection(char* name);
    virtual unsigned long ulGetItemEnumPropertyMessage(char* name);
    virtual unsigned long ulGetItemEnumValueFromPropertyMessage(char* name);
    virtual char* szGetItemStringValueFromPropertyMessage(char* name, char* value);
    virtual void HandlePropertyChange(unsigned int item, long value);

    // The stream the object was read from; owned, deleted with the object.
    virtual void pSetStream(OvexStream* stream);
    virtual OvexStream* pGetStream();
    virtual void SetDataObject(OvexDataObject* data);
    virtual int RenderCFText(void*& data);
    virtual int RenderCFBitmap(HBITMAP& bitmap, int width, int height);
    virtual void SetSoundFile(const char* file);
    virtual char* GetSoundFile(char* out, std::size_t capacity);
    virtual void PlaySoundA(unsigned int flags);
    virtual int OpenURL(const char* url);
    virtual int RetrieveURL(const char* url);
    virtual void ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity);
    // Each returns the count as it was before the change. Nothing deletes an object at count 0.
    virtual int IncrementReference();
    virtual int DecrementReference();
    virtual int GetReferenceCount();
    virtual void CheckProximity();
    virtual int IsImageFormatSupported(const char* name);

    // The tree, seen as objects: every node of an object tree is an OvexObject.
    OvexObject* pGetFirstChild() const { return static_cast<OvexObject*>(OvexLinkList::pGetFirstChild()); }
    OvexObject* pGetLastChild() const { return static_cast<OvexObject*>(OvexLinkList::pGetLastChild()); }
    OvexObject* pGetPreviousSibling() const
    {
        return static_cast<OvexObject*>(OvexLinkList::pGetPreviousSibling());
    }
    OvexObject* pGetNextSibling() const { return static_cast<OvexObject*>(OvexLinkList::pGetNextSibling()); }
    // Moves the object to `container` after `after` (at the end when `after` is not one of its children).
    // Nothing happens for a null container, or for the object itself or one of its descendants.
    void Reparent(OvexContainer* container, OvexObject* after);
    // The window to which the object's window belongs: the nearest ancestor's window, else the parent
    // window of the top ancestor's own window.
    HWND hwndGetParent();
    // The nearest window from the object up: its own, else its parent's, and so on; null if none.
    HWND hwndGetPaintWindow();

    // The host's window record of a plug-in instance, kept on the instance's frame container by the plug-in
    // function table alone.
    void* pHostWindow = nullptr;

protected:
    // Image area kept by containers while their window is zoomed or iconic.
    RECT rcSavedImageArea{};

private:
    void ReleaseStrings();
    // Gives the icon back to the session's image cache and deletes the thumbnail.
    void ReleaseImages();
    // The rectangles of a plain child of a row-mode container, from its row in the view port.
    void ComputeRowRects();
    // ResolveURL's rules; a "file:" base is resolved as its local path only when `mayConvert`.
    std::string ResolveReference(std::string_view base, std::string_view relative, bool mayConvert);
    // The width of `title` in the parent's font on the screen (low 16 bits).
    int TitleWidth(OvexContainer& parent, const char* title);
    void ForgetInParent();
    void ForgetInContainerMgr();
    void DestroyOwnWindow();
    // Every state is set here: a focus or selection, given or taken away, is noted with the registry of
    // selected objects (kit/core/ovexmarkedobjects.h).
    void StoreState(int state);

    int nReferenceCount = 1;
    int nTitleStrIndex = 0;
    int nTitleMRIIndex = 0;
    int nFileStrIndex = 0;
    int nSoundFileStrIndex = 0;
    // Parameters; also the URL and, for windowed objects, the window class name.
    int nParamStrIndex = 0;
    int nWorkingDirectoryStrIndex = 0;
    int nImageFileStrIndex = 0;
    int nObjectLinkStrIndex = 0;
    int nUseDefaultPaths = 0;
    int nIconIndex = 0;
    HWND hwndObject = nullptr;
    unsigned int nControlID = 0;
    int nGroupID = 0;
    int nGroupOrder = 0;
    unsigned int nResourceID = 0;
    // Copied with the other attributes; nothing reads it.
    LONG_PTR lReserved = 0;
    HICON hImage = nullptr;
    HBITMAP hThumbnail = nullptr;
    RECT rcDesiredTitleArea{};
    RECT rcDesiredImageArea{};
    RECT rcImageArea{};
    RECT rcTitleArea{};
    unsigned short uTitleAlignment = 0;
    int nState = 0;
    int nStyle = 0;
    int nRequest = 0;
    int nRestrictedOp = 0;
    int nMode = 0;
    signed char cOpenMethod = 0;
    signed char cPositionMethod = POSITION_METHOD_DEFAULT;
    unsigned char cGeometryHint = 0;
    signed char cTreeLevel = 0;
    unsigned int uDate = 0;
    unsigned int uTime = 0;
    long lSize = 0;
    char cAttributeFlags = 0;
    // Peers, not owned: each answers null once its object has died.
    OvexWeak<OvexObject> pTreeObject;
    OvexWeak<OvexObject> pResponderObject;
    unsigned int nResponderControlID = 0;
    unsigned int nResponderMessage = 0;
    long lResponderParam1 = 0;
    long lResponderParam2 = 0;
    OvexStream* pStream = nullptr;
};
