// The snapshot command runs the Qt helper program qmplayer-snapshot, so that
// this tool itself never loads Qt.
#pragma once

#include <string>
#include <vector>

// Replaces this process with the helper; returns only when it cannot be run.
int RunSnapshotHelper(const std::vector<std::string>& args);
