// Ending the main program before its files are replaced.
#pragma once

#include <windows.h>

// Ends every process whose image is folder + "\" + exeName (paths compared as
// Windows paths, without case) and waits until each has ended; a program of the
// same name elsewhere is left alone. 1 when at least one process matched and
// every one of them ended, 0 when none matched, when one could not be ended, or
// when exeName is not a plain program file name.
int KillProcessByName(const wchar_t* exeName, const wchar_t* folder);
