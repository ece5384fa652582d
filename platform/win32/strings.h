#pragma once
// String resources: tables of numbered strings that a module registers in code, read with LoadString.

#include "platform/win32/wintypes.h"

#include <string_view>

// Registers (or replaces) string `id` of `module`. A null module is the process's own table.
void RegisterStringResource(HINSTANCE module, UINT id, std::string_view text);
void ClearStringResources(HINSTANCE module);
// Copies string `id` into `buffer`, at most `capacity` - 1 characters and always terminated; returns the
// number of characters copied, 0 when there is no such string (the buffer then holds "").
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int capacity);
