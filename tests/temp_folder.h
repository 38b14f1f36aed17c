#pragma once
// A fresh folder for each test of a fixture, removed with what it holds afterwards.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

namespace vyr {

class TTempFolderTest : public testing::Test {
protected:
  void SetUp() override {
    std::string Template = (std::filesystem::temp_directory_path() / "vyr-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(Template.data()), nullptr) << std::strerror(errno);
    Root = Template;
  }
  void TearDown() override {
    std::error_code Ignored;
    std::filesystem::remove_all(Root, Ignored);
  }

  std::string Root;
};

} // namespace vyr
