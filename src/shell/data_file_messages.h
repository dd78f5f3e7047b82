// The messages between the window's data file channel and the page's web process extension,
// which loads and saves the data file through descriptors the window lends it.
#pragma once

namespace privanto::data_file_messages {

// Page → window. Payload: the data folder as a string ("" for the chosen one).
inline constexpr const char* kLoad = "laden";
// Page → window. Payload: the data folder as a string; the answer lends a file to write.
inline constexpr const char* kSaveBegin = "speichern-beginnen";
// Page → window. Payload: the number of bytes written (uint64); the window checks and renames.
inline constexpr const char* kSaveFinish = "speichern-abschliessen";
// Page → window, no payload: the written file is dropped.
inline constexpr const char* kSaveCancel = "speichern-abbrechen";

// Window → page: a descriptor in the message's list; for a load, the length of the byte
// order mark to skip (uint64).
inline constexpr const char* kOpened = "geoeffnet";
// Window → page, no payload: there is no data file yet.
inline constexpr const char* kNoFile = "keine-datei";
// Window → page, no payload: the save is durable.
inline constexpr const char* kSaved = "gespeichert";
// Window → page. Payload: the German reason as a string.
inline constexpr const char* kFailed = "fehler";

}  // namespace privanto::data_file_messages
