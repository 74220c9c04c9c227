#pragma once
// Names in the module's settings (its profile) that more than one folder reads: the section of the
// module's own values and the value that says where the module is installed.

/// The section of the module's values.
inline constexpr char kMainSection[] = "Main";
/// Where the module is installed: the sounds and the avatar cache live below it.
inline constexpr char kInstallPathEntry[] = "InstallPath";
