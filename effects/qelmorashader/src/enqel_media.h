#pragma once

#include <string>

namespace QelmoraExampleSpace {

// The file whose first bytes head every prop file, in the working folder.
extern const char kPropHeaderSource[];

// Writes target = the prop header taken from headerSource followed by the whole
// source file. Nothing is written (false) when the source is empty or
// unreadable or headerSource holds less than a whole header.
bool WriteEnqelMedia(const std::string& source, const std::string& target,
                     const char* headerSource = kPropHeaderSource);

}  // namespace QelmoraExampleSpace
