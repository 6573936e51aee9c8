// Callbacks handed to libcurl by the song database client and the transfers.
#pragma once

#include <curl/curl.h>
#include <stdio.h>
#include <string>

// Largest reply collected into a string; a longer reply ends the transfer with a
// write error instead of growing without bound.
constexpr size_t kMaxCollectedReply = 8u * 1024u * 1024u;

// Appends size * count bytes to *out (a std::string*) and returns that count; with
// a null string or null data, or past kMaxCollectedReply, returns a different count,
// which makes libcurl end the transfer with a write error.
size_t CurlWriteToString(char* data, size_t size, size_t count, void* out);

// Prints libcurl's trace: "[HEADER_IN]", "[HEADER_OUT]", "[DATA_IN]", "[DATA_OUT]"
// followed by the data. Credentials in outgoing headers are printed as "[hidden]".
int CurlDebugCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* user);

// Writes the received bytes to the FILE* and returns fwrite's count.
size_t CurlWriteToFile(char* data, size_t size, size_t count, void* file);

// Reads the next bytes of an upload from the FILE*.
size_t CurlReadFromFile(char* data, size_t size, size_t count, void* file);

// Accepts and drops every header line (or body chunk).
size_t CurlDiscardHeader(char* data, size_t size, size_t count, void* user);

// Header function that reads "Content-Length: <n>" into the long that user points to.
size_t ParseContentLengthHeader(char* data, size_t size, size_t count, void* user);
