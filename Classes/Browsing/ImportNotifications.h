#pragma once
// What the import screens tell the folder screens, which list what they bring in. Posted on the
// main thread, without user information.

// The import from the device's photo library (AssetImportManager; PhotoLibraryImport says what the
// object of each is).
inline constexpr const char* AssetImportManagerNeedsDisplayNotification = "AssetImportManagerNeedsDisplayNotification";
inline constexpr const char* AssetImportManagerStartedImportNotification = "AssetImportManagerStartedImportNotification";
inline constexpr const char* AssetImportManagerUpdatedStatusNotification = "AssetImportManagerUpdatedStatusNotification";
inline constexpr const char* AssetImportManagerWantsToHideNotification = "AssetImportManagerWantsToHideNotification";
inline constexpr const char* AssetImportManagerFinishedImportNotification = "AssetImportManagerFinishedImportNotification";
inline constexpr const char* AssetImportManagerCancelledImportNotification = "AssetImportManagerCancelledImportNotification";

// A run of file-sharing imports has ended (USBImportViewController, and the frame after files
// received over Bluetooth): the vault's screens reload.
inline constexpr const char* kBulkFileImportFinishedNotification = "kBulkFileImportFinishedNotification";
