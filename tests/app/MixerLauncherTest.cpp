// Finding the desktop's volume control.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/MixerLauncher.h"

namespace {

// Writes a shell script that exits with 0 and makes it executable by its owner, so it counts as a
// program in the folder searched.
void MakeProgram(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(MixerLauncherTest, PrefersPavucontrol)
{
    QTemporaryDir dir;
    MakeProgram(dir.filePath(QStringLiteral("kmix")));
    // FindMixer searches only the folder it is given and returns the full path of the program it
    // finds.
    EXPECT_EQ(TMixerLauncher::FindMixer(dir.path()), dir.filePath(QStringLiteral("kmix")));
    // Once both programs exist, pavucontrol is chosen over kmix.
    MakeProgram(dir.filePath(QStringLiteral("pavucontrol")));
    EXPECT_EQ(TMixerLauncher::FindMixer(dir.path()), dir.filePath(QStringLiteral("pavucontrol")));
    // Launch succeeds when a mixer is found; here the script simply exits.
    EXPECT_TRUE(TMixerLauncher::Launch(dir.path()));
}

TEST(MixerLauncherTest, NoMixerOnThePath)
{
    QTemporaryDir dir;
    EXPECT_TRUE(TMixerLauncher::FindMixer(dir.path()).isEmpty());
    EXPECT_FALSE(TMixerLauncher::Launch(dir.path()));
}

}   // namespace
