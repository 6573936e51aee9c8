// Settings of the media source player, read from "framedeck.ini" in the
// working directory, each with a built-in default.
#pragma once

#include <string>

namespace vezevaruri {

// AES-128 key and initialisation vector of "encrypt:" media, each as 32
// hexadecimal characters ([encrypt] key= and iv=). An absent or malformed
// value falls back to the default.
struct EncryptionSettings {
    std::string key_hex;
    std::string iv_hex;
};

EncryptionSettings ReadEncryptionSettings();

}  // namespace vezevaruri
