#pragma once
// Class ids of the kit's objects (an int each) and the extended class ids of the 3D nodes. Folder files
// store these numbers and the factory maps them to classes, so their values are fixed.

// Bit of a class id that marks a container class (the ids 32-37 carry it). Folder files may carry any id:
// code that turns to container operations because of this bit checks the object's real type first.
inline constexpr int CID_CONTAINER_FLAG = 0x20;

inline constexpr int CID_3DOBJECT = 1;
inline constexpr int CID_3DNODE = 2;
inline constexpr int CID_BUTTON = 16;
inline constexpr int CID_CONTAINER = 32;
inline constexpr int CID_TITLEBAR = 33;
inline constexpr int CID_TOOLBAR = 34;
inline constexpr int CID_NOTEBOOK = 35;
inline constexpr int CID_MANIPULATOR = 36;
inline constexpr int CID_3DCONTAINER = 37;
inline constexpr int CID_EDITTOGGLE = 129;
inline constexpr int CID_FILE = 256;
inline constexpr int CID_FILEDOCUMENT = 257;
inline constexpr int CID_FILEPROGRAM = 258;
inline constexpr int CID_FILECONTAINER = 261;
inline constexpr int CID_MESSAGEHANDLER = 262;
inline constexpr int CID_FILEDATA = 264;
inline constexpr int CID_FILEDIRECTORY = 266;
inline constexpr int CID_OBJECT = 267;
inline constexpr int CID_URL = 268;
inline constexpr int CID_TRASHCAN = 514;
inline constexpr int CID_PRINTER = 515;
inline constexpr int CID_ATTRIBUTE = 1024;
inline constexpr int CID_PROPERTY = 4096;
inline constexpr int CID_PROPERTYSTRING = 4097;
inline constexpr int CID_PROPERTYENUM = 4099;
inline constexpr int CID_PROPERTYENUMOBJECT = 4100;
inline constexpr int CID_PROPERTYVALUE = 4101;
inline constexpr int CID_EDITFIELD = 8193;
inline constexpr int CID_TEXTFRAME = 8194;
inline constexpr int CID_DIVIDER = 8196;
inline constexpr int CID_WINDOWSCONTROL = 8197;
inline constexpr int CID_CONTROLPOINT = 8198;
inline constexpr int CID_HOTSPOT = 8199;
inline constexpr int CID_RADIOBUTTON = 8209;
inline constexpr int CID_CHECKBOX = 8210;
inline constexpr int CID_PUSHBUTTON = 8211;
inline constexpr int CID_STATICTEXT = 8257;
inline constexpr int CID_STATICBOX = 8258;
inline constexpr int CID_IMAGEVIEW = 16384;

// Extended class ids of the 3D nodes (class id CID_3DNODE).
inline constexpr unsigned long CIDEX_CAMERA = 1;
inline constexpr unsigned long CIDEX_LIGHT = 2;
inline constexpr unsigned long CIDEX_SCENE = 4;
inline constexpr unsigned long CIDEX_VIEWPOINT = 16;

// True for a class id that carries the container bit. This says what the id claims, not what the object
// is; see CID_CONTAINER_FLAG.
constexpr bool IsContainerClassID(int classId) { return (classId & CID_CONTAINER_FLAG) != 0; }
