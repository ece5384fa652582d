#pragma once
// The letters of a 3D text as the glyphs can draw them. The glyphs cover printable ASCII only; a text's bytes
// are read line by line: a line that is valid UTF-8 and holds at least one multi-byte sequence is UTF-8, any
// other line is the system's 8-bit text (Windows code page 1252: Latin-1, with 1252's letters and marks at
// 0x80-0x9F). A letter outside ASCII is drawn as its plain letter or letters (é as e, ß as ss, Æ as AE, Œ as
// OE); typographic marks that have a plain ASCII form are drawn in it (curly quotes as straight ones, dashes as
// "-", a no-break space as a blank, « as <<); a character that has neither is left out. No character is ever
// drawn as a different letter.

#include <string>
#include <string_view>

struct OvexTextLetters {
    // The text as the glyphs draw it: ASCII only, every line end (CR, LF or CR LF) one LF.
    std::string glyphs;
    // The text as UTF-8, for messages: control characters, quotes and backslashes written as C escapes (\t,
    // \x01, \", \\).
    std::string shown;
    // Letters drawn without their accents (or spelled in plain letters, as ß in ss).
    int unaccented = 0;
    // Characters left out: no glyph and no plain form.
    int notDrawn = 0;
};

OvexTextLetters OvexReadTextLetters(std::string_view text);
