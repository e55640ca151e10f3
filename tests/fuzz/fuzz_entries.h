#pragma once
// The entry points of the fuzz targets, shared by the libFuzzer
// programs (clang) and the corpus replay test (the ordinary build). Each
// feeds one document to the game's own reader and aborts if what comes out
// is something the game must never build from: a value outside its range,
// or a track that passed the shape check yet is not finite and bounded.
#include <cstddef>
#include <cstdint>

namespace vt::fuzz {

void TrackFile(const uint8_t* data, size_t size);
// The same text as a bus table and as a traffic table.
void VehicleTables(const uint8_t* data, size_t size);
void SkyLooks(const uint8_t* data, size_t size);

// The documents that come from outside (fuzz_documents.cpp): the ad
// configuration's common and category documents, the publisher's more-apps
// list, and the two saved documents, the garage's ownership document
// ("data_store") and the notification list ("notification_data").
void CommonDocument(const uint8_t* data, size_t size);
void CategoryDocument(const uint8_t* data, size_t size);
void MoreAppsList(const uint8_t* data, size_t size);
void OwnershipDocument(const uint8_t* data, size_t size);
void NotificationList(const uint8_t* data, size_t size);

}  // namespace vt::fuzz
