/*
 * Checks the three ways a folder pick ends without a person: an answer from an environment
 * variable, an error when there is no display, and an empty answer after shutdown.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/linux/shell/gtk_folder_dialog.h"

namespace zv::platform {
namespace {

class FolderDialogTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a leftover value would answer for later
  // tests.
  void TearDown() override { unsetenv(kFolderDialogTestHook); }
};

TEST_F(FolderDialogTest, TheTestHookAnswersWithoutAPerson) {
  GtkFolderDialog dialog(GtkFolderDialog::Display::available);
  setenv(kFolderDialogTestHook, "/home/ann/Проекты/app", 1);
  EXPECT_EQ(*dialog.pick_folder(FolderDialog::Texts{}), "/home/ann/Проекты/app");
  // An empty value plays a cancelled dialog: the call succeeds but holds no folder.
  setenv(kFolderDialogTestHook, "", 1);
  EXPECT_EQ(*dialog.pick_folder(FolderDialog::Texts{}), std::nullopt);
}

TEST_F(FolderDialogTest, WithoutADisplayTheDialogFailsRatherThanLookCancelled) {
  GtkFolderDialog dialog(GtkFolderDialog::Display::unavailable);
  auto answer = dialog.pick_folder(FolderDialog::Texts{});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "no display is available to show the folder dialog");
}

TEST_F(FolderDialogTest, AfterShutdownNothingWaits) {
  GtkFolderDialog dialog(GtkFolderDialog::Display::available);
  dialog.shutdown();
  // The hook is not set here, so the empty answer comes from the shutdown.
  EXPECT_EQ(*dialog.pick_folder(FolderDialog::Texts{}), std::nullopt);
}

}  // namespace
}  // namespace zv::platform
