#pragma once
// The bits of an object's flag words (state, style, request, restricted operations, MS-DOS attributes,
// use-default-paths) and the object's placement codes. Folder files store these words, so the values are
// fixed. Containers add bits of their own meaning on the same words (kit/containers/ovexcontainer.h).

// State word: what the object is doing now.
inline constexpr int OBJECT_STATE_OPEN = 0x1;
inline constexpr int OBJECT_STATE_FOCUSED = 0x2;
inline constexpr int OBJECT_STATE_SELECTED = 0x4;
// Busy for the 2D kit (loading, positioning, being destroyed); the 3D layer reads the same bit as hidden.
inline constexpr int OBJECT_STATE_BUSY = 0x8;
inline constexpr int OBJECT_STATE_3D_HIDDEN = OBJECT_STATE_BUSY;
inline constexpr int OBJECT_STATE_EXPANDED = 0x10;
// Cleared by the container operations; nothing reads it.
inline constexpr int OBJECT_STATE_RESERVED_20 = 0x20;
inline constexpr int OBJECT_STATE_PRESSED = 0x40;
inline constexpr int OBJECT_STATE_CHECKED = 0x80;
inline constexpr int OBJECT_STATE_DISABLED = 0x100;
// Held in the container manager's cache; on a tab view's child: opened as a page.
inline constexpr int OBJECT_STATE_CACHED = 0x200;
inline constexpr int OBJECT_STATE_HIDDEN = 0x400;
// Cleared on a container when a single child is selected; nothing else reads it.
inline constexpr int OBJECT_STATE_RESERVED_800 = 0x800;
// Marked as part of a drag, cut, copy, move or erase.
inline constexpr int OBJECT_STATE_MARKED = 0x2000;
// On the session container only: the session is being torn down.
inline constexpr int OBJECT_STATE_SESSION_TEARDOWN = 0x4000;

// Style word: how the object looks and behaves.
inline constexpr int OBJECT_STYLE_AUTO_OPEN = 0x1;
inline constexpr int OBJECT_STYLE_TEMPLATE = 0x2;
inline constexpr int OBJECT_STYLE_PLACED = 0x4;
inline constexpr int OBJECT_STYLE_EXPANDABLE = 0x8;
// An entry of the folder file itself (read from it, made from a template, copied or moved in), not one that
// stands for a file of the directory its container is mapped to: erasing or moving it leaves the file alone.
inline constexpr int OBJECT_STYLE_FOLDER_ENTRY = 0x40;
// On a container: its children stand in rows of one cell.
inline constexpr int OBJECT_STYLE_ROW_MODE = 0x80;
// On a plain object: it gets a window of its own. Containers read the bit their own way.
inline constexpr int OBJECT_STYLE_WINDOWED = 0x100;
inline constexpr int OBJECT_STYLE_OPEN_AS_CHILD_WINDOW = 0x400;
inline constexpr int OBJECT_STYLE_THUMBNAIL = 0x800;
inline constexpr int OBJECT_STYLE_INCREMENTAL_FILL = 0x1000;
// On a container: dividers are made between its docked child containers and between the columns of its
// header bar; the session sets it on the application container.
inline constexpr int OBJECT_STYLE_DIVIDERS = 0x2000;

// Request word: pending paint requests in the low byte (0 means "everything"), other requests above.
inline constexpr int OBJECT_REQUEST_IMAGE = 0x1;
inline constexpr int OBJECT_REQUEST_IMAGE_ERASE = 0x2;
inline constexpr int OBJECT_REQUEST_TITLE = 0x4;
inline constexpr int OBJECT_REQUEST_ERASE = 0x8;
inline constexpr int OBJECT_REQUEST_FOCUS_LOST = 0x10;
inline constexpr int OBJECT_REQUEST_FOCUS_GAINED = 0x20;
inline constexpr int OBJECT_REQUEST_FILL_SELECTED = 0x40;
inline constexpr int OBJECT_REQUEST_FILL_BACKGROUND = 0x80;
inline constexpr int OBJECT_REQUEST_PAINT_MASK = 0xFF;
inline constexpr int OBJECT_REQUEST_TITLE_MASK = 0xFC;
// On a child that has not been placed yet (new, or made by a directory search): the next arrange places it.
inline constexpr int OBJECT_REQUEST_NEW = 0x100;
// On a child container of the session container: re-read it, its folder file changed elsewhere.
inline constexpr int OBJECT_REQUEST_RESYNCH = 0x200;

// The paint code of a full repaint of an object, its background erased first.
inline constexpr unsigned int OBJECT_PAINT_FULL = 9;

// Restricted-operation word: operations refused for the object.
inline constexpr int OBJECT_RESTRICT_COPY = 0x1;
inline constexpr int OBJECT_RESTRICT_MOVE = 0x2;
inline constexpr int OBJECT_RESTRICT_DELETE = 0x8;
inline constexpr int OBJECT_RESTRICT_DROP_ON = 0x20;
inline constexpr int OBJECT_RESTRICT_DRAG = 0x40;
inline constexpr int OBJECT_RESTRICT_MENU = 0x80;
inline constexpr int OBJECT_RESTRICT_OPEN = 0x100;
inline constexpr int OBJECT_RESTRICT_RESERVED_200 = 0x200;
inline constexpr int OBJECT_RESTRICT_MOVE_CHILDREN = 0x400;
inline constexpr int OBJECT_RESTRICT_DOCK_SIDES = 0x1000;
inline constexpr int OBJECT_RESTRICT_DOCK_TOP_BOTTOM = 0x2000;
inline constexpr int OBJECT_RESTRICT_INSERT_BESIDE = 0x4000;
// The bits AmIOperable reports; other requested bits never come back.
inline constexpr int OBJECT_RESTRICT_OPERABLE_MASK = OBJECT_RESTRICT_COPY | OBJECT_RESTRICT_MOVE
    | OBJECT_RESTRICT_DELETE | OBJECT_RESTRICT_DROP_ON | OBJECT_RESTRICT_DRAG | OBJECT_RESTRICT_MENU
    | OBJECT_RESTRICT_OPEN | OBJECT_RESTRICT_RESERVED_200 | OBJECT_RESTRICT_MOVE_CHILDREN
    | OBJECT_RESTRICT_DOCK_SIDES | OBJECT_RESTRICT_DOCK_TOP_BOTTOM | OBJECT_RESTRICT_INSERT_BESIDE;

// Attribute byte: the MS-DOS file attributes.
inline constexpr int OBJECT_ATTRIBUTE_READONLY = 0x1;
inline constexpr int OBJECT_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr int OBJECT_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr int OBJECT_ATTRIBUTE_ARCHIVE = 0x20;

// Use-default-paths word: where relative file and image names live.
inline constexpr int OBJECT_PATHS_FILE_IN_DEFAULT = 0x1;
inline constexpr int OBJECT_PATHS_FILE_IN_PARENT = 0x2;
inline constexpr int OBJECT_PATHS_IMAGE_IN_DATA = 0x4;
inline constexpr int OBJECT_PATHS_IMAGE_IN_PARENT = 0x8;

// Position method: 2 is the default placement; 4-11 dock the object at an edge of a docking frame.
inline constexpr int POSITION_METHOD_DEFAULT = 2;
inline constexpr int POSITION_METHOD_LEFT = 4;
inline constexpr int POSITION_METHOD_RIGHT = 5;
inline constexpr int POSITION_METHOD_TOP = 6;
inline constexpr int POSITION_METHOD_BOTTOM = 7;
inline constexpr int POSITION_METHOD_LEFT_FLOAT = 8;
inline constexpr int POSITION_METHOD_RIGHT_FLOAT = 9;
inline constexpr int POSITION_METHOD_TOP_FLOAT = 10;
inline constexpr int POSITION_METHOD_BOTTOM_FLOAT = 11;

// Buffer sizes of the texts an object hands out: paths and names (144 characters and the terminator),
// titles.
inline constexpr int OBJECT_PATH_SIZE = 145;
inline constexpr int OBJECT_TITLE_SIZE = 1000;
