#pragma once
// The kit's private window messages, its command ids (wParam of WM_OVEXCOMM or WM_COMMAND) and the ids of
// the kit's menus and well-known controls. Folder files, the host and the helper programs see these numbers,
// so their values are fixed. Every library that sends or receives one of them includes this header; none
// declares them again.

#include "platform/win32/messages.h"

// ---- Private window messages ---------------------------------------------------------------------------

// Set a container's background colour; low byte of wParam = colour index.
inline constexpr UINT WM_OVEXSETBACKGROUND = 1127;
// Set a container's font; low byte of wParam = font index.
inline constexpr UINT WM_OVEXSETFONT = 1128;
// Sent by a closing container to its children.
inline constexpr UINT WM_OVEXCLOSING = 1133;
// Selection notice of list and tree containers: wParam 1 selected / 0 deselected, lParam the child.
inline constexpr UINT WM_OVEXSELECTNOTICE = 1225;
// The kit's command message (WM_USER + 202): wParam a command id, lParam its argument.
inline constexpr UINT WM_OVEXCOMM = 1226;
static_assert(WM_OVEXCOMM == WM_USER + 202);
// A request for the session's request manager; lParam is the request.
inline constexpr UINT WM_OVEXREQUEST = 16027;
// From the chat library: a join, leave or message text (global memory the receiver frees) ...
inline constexpr UINT WM_OVEXSESSIONFIRST = 16043;
// ... and the socket events of its connection, handed back to the library.
inline constexpr UINT WM_OVEXSESSIONLAST = 16044;

// ---- Container and object commands ---------------------------------------------------------------------

inline constexpr int CMD_DELETE = 60001;
inline constexpr int CMD_SHOW_TITLES = 60002;
inline constexpr int CMD_SHOW_DETAILS = 60003;
inline constexpr int CMD_RENAME = 60004;
inline constexpr int CMD_SHOW_LARGE_ICONS = 60006;
inline constexpr int CMD_SHOW_SMALL_ICONS = 60007;
inline constexpr int CMD_PROPERTIES = 60008;
inline constexpr int CMD_SORT_BY_DESCRIPTION = 60009;
inline constexpr int CMD_SORT_BY_TYPE = 60010;
inline constexpr int CMD_SORT_BY_SIZE = 60011;
inline constexpr int CMD_SORT_BY_DATE = 60012;
inline constexpr int CMD_AUTO_ARRANGE = 60013;
inline constexpr int CMD_NEW_FOLDER = 60014;
inline constexpr int CMD_VIEW_SMALL_ICONS = 60015;
inline constexpr int CMD_VIEW_DETAILS = 60017;
inline constexpr int CMD_VIEW_TREE = 60018;
inline constexpr int CMD_VIEW_PALETTE = 60019;
inline constexpr int CMD_NEW_WORLD = 60023;
inline constexpr int CMD_HIDE_ICONS = 60024;
inline constexpr int CMD_CREATE_SHORTCUT = 60025;
inline constexpr int CMD_OPEN = 60026;
inline constexpr int CMD_PASTE = 60027;
inline constexpr int CMD_SORT_BY_URL = 60028;
inline constexpr int CMD_VIEW_LARGE_ICONS = 60036;
inline constexpr int CMD_VIEW_LIST = 60037;
inline constexpr int CMD_CUT = 60038;
inline constexpr int CMD_COPY = 60039;
inline constexpr int CMD_ARRANGE = 60040;
inline constexpr int CMD_REARRANGE = 60042;
inline constexpr int CMD_DISABLE_CHILD = 60044;
inline constexpr int CMD_ENABLE_CHILD = 60045;
inline constexpr int CMD_OPEN_FOLDER_FILE = 60051;
inline constexpr int CMD_TOOLBAR_SMALL_ICONS = 60052;
inline constexpr int CMD_TOOLBAR_LARGE_ICONS = 60053;
inline constexpr int CMD_TOOLBAR_LARGE_ICONS_TITLES = 60054;
inline constexpr int CMD_SEND_REQUEST = 60055;
inline constexpr int CMD_TOOLBAR_SMALL_ICONS_TITLES = 60056;
inline constexpr int CMD_TOOLBAR_TITLES_ONLY = 60057;
inline constexpr int CMD_MOVE = 60058;
inline constexpr int CMD_CLOSE = 60059;

// ---- URL, inline and communications commands -----------------------------------------------------------

inline constexpr int CMD_GETINLINEURL = 60061;
inline constexpr int CMD_OPENURL = 60062;
inline constexpr int CMD_INLINEBEGIN = 60063;
inline constexpr int CMD_INLINEEND = 60064;
inline constexpr int CMD_REQUESTDONE = 60065;
inline constexpr int CMD_OLEOPENURL = 60066;
inline constexpr int CMD_OLERETRIEVEURL = 60067;
inline constexpr int CMD_HELPERREPLY = 60068;
inline constexpr int CMD_HELPERSTATUS = 60069;

// ---- 3D view commands ----------------------------------------------------------------------------------

// Navigation modes: the mode is the id minus CMD_3D_WALK.
inline constexpr int CMD_3D_WALK = 61000;
inline constexpr int CMD_3D_FLY = 61001;
inline constexpr int CMD_3D_POINT = 61002;
inline constexpr int CMD_3D_AUTHOR = 61003;
inline constexpr int CMD_3D_FIRST_PERSON = 61007;
inline constexpr int CMD_3D_THIRD_PERSON = 61008;
inline constexpr int CMD_3D_DETAIL_HIGH = 61010;
inline constexpr int CMD_3D_DETAIL_MEDIUM = 61011;
inline constexpr int CMD_3D_DETAIL_LOW = 61012;
inline constexpr int CMD_3D_NEW_CUBE = 61014;
inline constexpr int CMD_3D_NEW_SPHERE = 61015;
inline constexpr int CMD_3D_NEW_CONE = 61016;
inline constexpr int CMD_3D_NEW_CYLINDER = 61017;
inline constexpr int CMD_3D_NEW_PLANE = 61018;
inline constexpr int CMD_3D_NEW_CONTAINER = 61019;
inline constexpr int CMD_3D_NEW_GRID = 61020;
inline constexpr int CMD_3D_NEW_CAMERA = 61021;
inline constexpr int CMD_3D_NEW_VIEWPOINT = 61022;
inline constexpr int CMD_3D_NEW_CONICAL_LIGHT = 61023;
inline constexpr int CMD_3D_NEW_DIRECTIONAL_LIGHT = 61024;
inline constexpr int CMD_3D_NEW_POINT_LIGHT = 61025;
inline constexpr int CMD_3D_NEW_MODEL = 61026;
inline constexpr int CMD_3D_DRAW_SOLID = 61030;
inline constexpr int CMD_3D_DRAW_WIREFRAME = 61031;
inline constexpr int CMD_3D_DRAW_POINTS = 61032;
inline constexpr int CMD_3D_DRAW_BBOX = 61033;
inline constexpr int CMD_3D_SHOW_LIGHTS = 61034;
inline constexpr int CMD_3D_SHOW_TEXTURES = 61035;
inline constexpr int CMD_3D_HUD_DOWNLOAD = 61050;
inline constexpr int CMD_3D_HUD_CHAT = 61051;
inline constexpr int CMD_3D_HUD_BIT1 = 61052;
inline constexpr int CMD_3D_HUD_NAVHELP = 61053;
inline constexpr int CMD_3D_HUD_VIEWPOINTS = 61054;
inline constexpr int CMD_3D_HUD_CROSSHAIRS = 61056;
inline constexpr int CMD_3D_HUD_ALL_ON = 61057;
inline constexpr int CMD_3D_HUD_ALL_OFF = 61058;
inline constexpr int CMD_3D_HOST_COMMAND = 61060;
inline constexpr int CMD_3D_SAVE_VRML = 61061;
inline constexpr int CMD_3D_SHADE_FLAT = 61062;
inline constexpr int CMD_3D_SHADE_SMOOTH = 61063;
inline constexpr int CMD_3D_ABOUT = 61070;
inline constexpr int CMD_3D_PRESERVE_ASPECT = 61075;
inline constexpr int CMD_3D_COLLISION = 61076;
inline constexpr int CMD_3D_GRAVITY = 61077;
inline constexpr int CMD_3D_MOMENTUM = 61078;
inline constexpr int CMD_3D_HOME_PAGE = 61079;
inline constexpr int CMD_3D_SAVE_SETTINGS = 61080;
inline constexpr int CMD_3D_BACKGROUND_PARSING = 61081;
inline constexpr int CMD_3D_OPTIMIZE_WINDOW = 61082;
inline constexpr int CMD_3D_OPTIMIZE_PERFORMANCE = 61083;
inline constexpr int CMD_3D_OPTIMIZE_APPEARANCE = 61084;
inline constexpr int CMD_3D_DEGRADE_MOVING = 61085;
inline constexpr int CMD_3D_BACK_FACES = 61086;
inline constexpr int CMD_3D_NAVIGATION_BAR = 61090;
inline constexpr int CMD_3D_CHAT_BAR_WINDOW = 61091;
inline constexpr int CMD_3D_CHAT_BAR = 61095;
inline constexpr int CMD_3D_CHAT_TOGGLE = 61096;
inline constexpr int CMD_3D_BANK = 61097;
inline constexpr int CMD_3D_ANIMATE_VIEWPOINTS = 61098;
inline constexpr int CMD_3D_HEADLIGHT = 61100;
inline constexpr int CMD_3D_LIGHT_BRIGHTER = 61101;
inline constexpr int CMD_3D_LIGHT_DIMMER = 61102;
inline constexpr int CMD_3D_LIGHT_X_AXIS = 61103;
inline constexpr int CMD_3D_LIGHT_Y_AXIS = 61104;
inline constexpr int CMD_3D_LIGHT_Z_AXIS = 61105;
inline constexpr int CMD_3D_VIEW_TOP = 61200;
inline constexpr int CMD_3D_VIEW_SIDE = 61201;
inline constexpr int CMD_3D_VIEW_FRONT = 61202;

// Notices of 3D objects and the camera; lParam is the address of the notice's record.
inline constexpr int CMD_OBJECT_CLICKED = 62001;
inline constexpr int CMD_CAMERA_MOVED = 62002;

// Viewpoint n of a 3D view's viewpoints container is command CMD_VIEWPOINT_BASE + n.
inline constexpr int CMD_VIEWPOINT_BASE = 63000;

// ---- Commands to a stand-alone host's application window (WM_COMMAND) ----------------------------------

// Open the URL text in lParam in a new frame.
inline constexpr int CMD_HOSTOPENURL = 40001;
// Sent by the 3D view's commands 61060 and 61096; their meaning is the host's.
inline constexpr int CMD_HOST_3D_COMMAND = 470;
inline constexpr int CMD_HOST_CHAT_TOGGLE = 66;

// ---- Control ids ---------------------------------------------------------------------------------------

inline constexpr int IDC_TITLE_EDIT = 105;
inline constexpr int IDC_CHAT_EDIT = 61092;
inline constexpr int IDC_NAVIGATION_BAR = 61120;
inline constexpr int IDC_CHAT_BAR = 61121;
// The bar in a 3D view's frame's parent container toggled by CMD_3D_CHAT_BAR.
inline constexpr int IDC_FRAME_PARENT_BAR = 1000;

// ---- Menus ---------------------------------------------------------------------------------------------

// The object menu, 107, is OBJECT_MENU_ID (kit/core/ovexobject.h).
inline constexpr int IDM_CONTAINER_MENU = 108;
inline constexpr int IDM_TOOLBAR_MENU = 109;
inline constexpr int IDM_3DOBJECT_MENU = 32000;
inline constexpr int IDM_3DCONTAINER_MENU = 32001;
inline constexpr int IDM_3DCONTAINER_AUTHOR_MENU = 32002;
