#pragma once

#include <string>
#include <vector>

// The entry of the QR decoder module (kits/zbar, over zbar), which kits/QRCodeReader.cpp opens with
// the first picture it reads: the texts of the QR codes found in `grey` (one byte of grey per pixel,
// `width` × `height`, rows packed), in the order zbar finds them, appended to `texts`.
extern "C" void velmora_zbar_read_qr_codes(
    const unsigned char* grey, int width, int height, std::vector<std::string>* texts);
