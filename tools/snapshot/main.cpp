// qmplayer-snapshot: the snapshot command of qmplayer-cli in a program of its
// own, so that no other command of the tool loads Qt. qmplayer-cli runs it
// with the arguments that follow "snapshot".
#include <string>
#include <vector>

#include "tools/snapshot/SnapshotCommand.h"

int main(int argc, char** argv) { return RunSnapshot(std::vector<std::string>(argv + 1, argv + argc)); }
