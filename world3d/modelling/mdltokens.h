#pragma once
// Tokens and typed operands of model scripts: one command per line, words separated by blanks, a word in
// double quotes may hold blanks, '#' begins a comment.

#include "world3d/modelling/shapetext.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// Answers of mdlReadToken.
inline constexpr int MDL_TOKEN_READ = 1;
inline constexpr int MDL_TOKEN_EMPTY = 0; // the line ends here; its newline stays unread
inline constexpr int MDL_TOKEN_END = -1;  // the end of the file, nothing read

// Longest operand token, and longest string operand kept.
inline constexpr std::size_t MDL_OPERAND_TOKEN_SIZE = 256;
inline constexpr std::size_t MDL_STRING_OPERAND_SIZE = 100;

// Reads one token of at most size - 1 characters into `token` (longer tokens are read whole and cut).
int mdlReadToken(ShapeText& in, std::string& token, std::size_t size);

// A token's leading integer or real, as "%d" and "%lf" read it. Values that do not fit (and reals that are
// not finite) do not convert: coordinates reach the rasteriser, where they must be real numbers.
bool mdlParseInt(std::string_view token, int& value);
bool mdlParseReal(std::string_view token, float& value);

// Where mdlReadArgs stores one operand: "d" an int, "f" a float, "s" a string.
struct MdlOperand {
    MdlOperand(int& target) : target(&target) {}
    MdlOperand(float& target) : target(&target) {}
    MdlOperand(std::string& target) : target(&target) {}
    std::variant<int*, float*, std::string*> target;
};

// Reads one operand per letter ("d"/"D", "f"/"F", "s"/"S") into the matching targets; stops at a missing
// token, a token beginning '#' or one that does not convert. A letter outside these, or one that does not
// match its target, sets error 80. Returns how many operands were read.
int mdlReadArgs(ShapeText& in, std::string_view letters, std::initializer_list<MdlOperand> targets);
bool mdlReadInt(ShapeText& in, int& value);
bool mdlReadReal(ShapeText& in, float& value);

// Lower-cases A-Z only, as keywords and operand words are compared.
std::string mdlLowerAscii(std::string_view word);
