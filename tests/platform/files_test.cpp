#include "../temp_folder.h"
#include "platform/files.h"
#include "platform/folder_listings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyr {
namespace {

namespace fs = std::filesystem;

class FilesTest : public TTempFolderTest {
protected:
  // Writes Contents to Root/Relative, making the folders on the way.
  std::string Write(const std::string& Relative, const std::string& Contents = "x") {
    const fs::path Path = fs::path(Root) / Relative;
    fs::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Contents;
    return Path.string();
  }

  std::string Folder(const std::string& Relative) {
    const fs::path Path = fs::path(Root) / Relative;
    fs::create_directories(Path);
    return Path.string();
  }
};

TEST(ExeFolderTest, IsTheAbsoluteFolderHoldingThisTest) {
  const std::string& Folder = ExeFolder();
  ASSERT_FALSE(Folder.empty());
  EXPECT_EQ(Folder.front(), '/');
  EXPECT_NE(Folder.back(), '/');
  // Some entry of the folder is the very file that runs.
  struct stat Self;
  ASSERT_EQ(stat("/proc/self/exe", &Self), 0);
  bool Found = false;
  for (const auto& Entry : fs::directory_iterator(Folder)) {
    struct stat Info;
    if (stat(Entry.path().c_str(), &Info) == 0 && Info.st_dev == Self.st_dev &&
        Info.st_ino == Self.st_ino)
      Found = true;
  }
  EXPECT_TRUE(Found);
}

TEST_F(FilesTest, FileExistsOnlyForRegularFiles) {
  const std::string File = Write("a.txt");
  const std::string Sub = Folder("sub");
  fs::create_symlink(File, Root + "/link");
  fs::create_symlink(Root + "/gone", Root + "/dangling");
  EXPECT_TRUE(FileExists(File));
  EXPECT_TRUE(FileExists(Root + "/link"));
  EXPECT_FALSE(FileExists(Root + "/missing.txt"));
  EXPECT_FALSE(FileExists(Sub));
  EXPECT_FALSE(FileExists(Root + "/dangling"));
}

TEST_F(FilesTest, ReadFirstBytesReadsAtMostCount) {
  const std::string File = Write("head.bin", std::string("AB\0CDEFGH", 9));
  std::string Bytes = "left over";
  int Error = -1;
  ASSERT_TRUE(ReadFirstBytes(File, 4, Bytes, Error));
  EXPECT_EQ(Bytes, std::string("AB\0C", 4));
  EXPECT_EQ(Error, 0);
  ASSERT_TRUE(ReadFirstBytes(File, 100, Bytes, Error));
  EXPECT_EQ(Bytes, std::string("AB\0CDEFGH", 9));
  ASSERT_TRUE(ReadFirstBytes(File, 0, Bytes, Error));
  EXPECT_EQ(Bytes, "");
}

TEST_F(FilesTest, ReadFailuresGiveTheErrno) {
  const std::string Sub = Folder("sub");
  const struct {
    std::string Path;
    int Error;
  } Cases[] = {{Root + "/missing.txt", ENOENT}, {Sub, EISDIR}, {Root + "/missing/x", ENOENT}};
  for (const auto& Case : Cases) {
    std::string Bytes = "left over";
    int Error = 0;
    EXPECT_FALSE(ReadFirstBytes(Case.Path, 4, Bytes, Error)) << Case.Path;
    EXPECT_EQ(Error, Case.Error) << Case.Path;
    EXPECT_EQ(Bytes, "");
    Error = 0;
    EXPECT_FALSE(ReadWholeFile(Case.Path, Bytes, Error)) << Case.Path;
    EXPECT_EQ(Error, Case.Error) << Case.Path;
  }
}

TEST_F(FilesTest, ReadWholeFileKeepsEveryByte) {
  std::string Contents;
  for (int I = 0; I < 70000; ++I)
    Contents += static_cast<char>(I * 7);
  int Error = -1;
  std::string Read;
  ASSERT_TRUE(ReadWholeFile(Write("all.bin", Contents), Read, Error));
  EXPECT_EQ(Read, Contents);
  EXPECT_EQ(Error, 0);
  ASSERT_TRUE(ReadWholeFile(Write("empty.txt", ""), Read, Error));
  EXPECT_EQ(Read, "");
}

TEST_F(FilesTest, ReadWholeFileReadsAFileThatReportsNoSizeWithinABudget) {
  std::string Read;
  int Error = -1;
  ASSERT_TRUE(ReadWholeFile("/proc/self/status", Read, Error));
  EXPECT_EQ(Read.rfind("Name:", 0), 0u);
  EXPECT_LE(Read.size(), ZeroSizeFileBudget);
}

// Neither a FIFO without a writer nor a device is waited on or read: each is refused at once
// like a file that cannot be opened, and so is a link to one.
TEST_F(FilesTest, OnlyRegularFilesAreRead) {
  const std::string Fifo = Root + "/fifo.txt";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0) << std::strerror(errno);
  fs::create_symlink(Fifo, Root + "/fifo-link.txt");
  fs::create_symlink("/dev/zero", Root + "/zero-link.txt");
  for (const std::string& Path :
       {Fifo, Root + "/fifo-link.txt", std::string("/dev/zero"), Root + "/zero-link.txt",
        std::string("/dev/null"), std::string("/dev/tty")}) {
    std::string Bytes = "left over";
    int Error = 0;
    EXPECT_FALSE(ReadFirstBytes(Path, 4, Bytes, Error)) << Path;
    EXPECT_NE(Error, 0) << Path;
    EXPECT_EQ(Bytes, "");
    Error = 0;
    EXPECT_FALSE(ReadWholeFile(Path, Bytes, Error)) << Path;
    EXPECT_NE(Error, 0) << Path;
    EXPECT_FALSE(SystemErrorText(Error).empty());
    EXPECT_EQ(Bytes, "");
  }
  int Error = 0;
  std::string Bytes;
  EXPECT_FALSE(ReadWholeFile(Fifo, Bytes, Error));
  EXPECT_EQ(Error, ENOTSUP);
}

TEST_F(FilesTest, ReadWholeFileRefusesAFileOverTheLimit) {
  const std::string File = Write("huge.bin", "");
  ASSERT_EQ(truncate(File.c_str(), static_cast<off_t>(MaxTextFileSize) + 1), 0);
  std::string Read = "left over";
  int Error = 0;
  EXPECT_FALSE(ReadWholeFile(File, Read, Error));
  EXPECT_EQ(Error, EFBIG);
  EXPECT_EQ(Read, "");
}

TEST(SystemErrorTextTest, IsTheSystemsText) {
  EXPECT_EQ(SystemErrorText(ENOENT), std::strerror(ENOENT));
  EXPECT_EQ(SystemErrorText(EISDIR), std::strerror(EISDIR));
  EXPECT_FALSE(SystemErrorText(987654).empty());
}

TEST_F(FilesTest, ResolveRelativeNameFindsEntriesBelowTheFolder) {
  Write("Textures/Hull.TGA");
  Write("maps/wood.bmp");
  Write("maps/x[1].bmp");
  Write("maps/caf\xC3\xA9.bmp");
  Write("Dup/alpha.TXT");
  Write("Dup/Alpha.txt");
  Write("Dup/ALPHA.txt");
  Write("DATA"); // a file that sorts before the folder of the same name
  Write("Data/x.txt");
  const std::string Outside = fs::path(Root).filename().string();

  const struct {
    std::string Name;
    const char* Found; // below Root, or nullptr for nothing
  } Cases[] = {
      {"Textures/Hull.TGA", "Textures/Hull.TGA"},
      {"textures\\hull.tga", "Textures/Hull.TGA"},
      {"TEXTURES/hull.Tga", "Textures/Hull.TGA"},
      {"maps\\wood.bmp", "maps/wood.bmp"},
      {"MAPS/WOOD.BMP", "maps/wood.bmp"},
      {"maps\\\\wood.bmp", "maps/wood.bmp"},
      {"./maps/./wood.bmp", "maps/wood.bmp"},
      {"textures/../maps/wood.bmp", "maps/wood.bmp"},
      {"missing/../maps/wood.bmp", "maps/wood.bmp"}, // ".." is worked out by name
      {"Textures", "Textures"},
      {"maps/X[1].BMP", "maps/x[1].bmp"},
      {"maps/X{1}.BMP", nullptr}, // only A to Z fold, not the bytes 32 apart around them
      {"maps/CAF\xC3\xA9.BMP", "maps/caf\xC3\xA9.bmp"},
      {"maps/CAF\xC3\x89.BMP", nullptr},  // a non-ASCII capital is another name
      {"dup/alpha.txt", "Dup/ALPHA.txt"}, // several match: the first in byte order
      {"Dup/Alpha.txt", "Dup/Alpha.txt"}, // an exact match wins
      {"data", "DATA"},
      {"data/x.txt", "Data/x.txt"}, // a component followed by more must be a folder
      {"Textures/Hull.TGA/x", nullptr},
      {"../maps/wood.bmp", nullptr},
      {"maps/../../maps/wood.bmp", nullptr},
      {"../" + Outside + "/maps/wood.bmp", nullptr},
      {"/etc/passwd", nullptr},
      {Root + "/maps/wood.bmp", nullptr},
      {"\\x", nullptr},
      {"C:\\x", nullptr},
      {"c:maps/wood.bmp", nullptr},
      {"maps/missing.bmp", nullptr},
      {"missing", nullptr},
      {"", nullptr},
      {".", nullptr},
      {"maps/..", nullptr},
      {std::string("maps/wood.bmp\0x", 15), nullptr},
  };
  // Alone, and with the listings of every case kept in one cache, as a load keeps them.
  TFolderListings Listings;
  for (const auto& Case : Cases) {
    for (const std::optional<std::string>& Found :
         {ResolveRelativeName(Root, Case.Name), ResolveRelativeName(Root, Case.Name, Listings)}) {
      if (Case.Found == nullptr)
        EXPECT_EQ(Found, std::nullopt) << Case.Name;
      else
        EXPECT_EQ(Found, Root + "/" + Case.Found) << Case.Name;
    }
  }
}

// A folder that could not be determined (the executable's without /proc) is no root at all, not
// the file system's.
TEST_F(FilesTest, ResolveRelativeNameFindsNothingBelowAnEmptyFolder) {
  EXPECT_EQ(ResolveRelativeName("", "etc/passwd"), std::nullopt);
  EXPECT_EQ(ResolveRelativeName("", "ETC/PASSWD"), std::nullopt);
  TFolderListings Listings;
  EXPECT_EQ(ResolveRelativeName("", "etc/passwd", Listings), std::nullopt);
}

// A folder is listed once for all the names looked up with one cache: an entry made since is
// found by its exact name only, until the cache is cleared.
TEST_F(FilesTest, FolderListingsAreReadOnceUntilCleared) {
  Write("maps/wood.bmp");
  TFolderListings Listings;
  EXPECT_EQ(ResolveRelativeName(Root, "MAPS/WOOD.BMP", Listings), Root + "/maps/wood.bmp");
  Write("maps/Later.bmp");
  EXPECT_EQ(ResolveRelativeName(Root, "maps/later.bmp", Listings), std::nullopt);
  EXPECT_EQ(ResolveRelativeName(Root, "maps/Later.bmp", Listings), Root + "/maps/Later.bmp");
  Listings.Clear();
  EXPECT_EQ(ResolveRelativeName(Root, "maps/later.bmp", Listings), Root + "/maps/Later.bmp");
}

// Links inside the folder are followed; a link anywhere on the way that leads out of it makes the
// name missing, as if the link were not there.
TEST_F(FilesTest, ResolveRelativeNameKeepsLinksInsideTheFolder) {
  const std::string Base = Folder("base");
  Write("base/maps/wood.bmp");
  Write("outside/secret.bmp");
  fs::create_symlink(Base + "/maps/wood.bmp", Base + "/alias.bmp");
  fs::create_symlink("maps", Base + "/Linked");
  fs::create_symlink(Root + "/outside/secret.bmp", Base + "/secret.bmp");
  fs::create_symlink("../outside", Base + "/out");
  fs::create_symlink("/etc/passwd", Base + "/passwd");
  fs::create_symlink("/etc", Base + "/etc");
  fs::create_symlink(Root + "/base", Root + "/base-link"); // the folder itself through a link

  const struct {
    std::string Name;
    const char* Found;
  } Cases[] = {
      {"alias.bmp", "alias.bmp"},
      {"linked/WOOD.bmp", "Linked/wood.bmp"},
      {"secret.bmp", nullptr},
      {"out/secret.bmp", nullptr},
      {"OUT", nullptr},
      {"passwd", nullptr},
      {"etc/passwd", nullptr},
      {"out/../maps/wood.bmp", "maps/wood.bmp"}, // ".." is worked out by name first
  };
  TFolderListings Listings;
  for (const std::string& Folder : {Base, Root + "/base-link"}) {
    for (const auto& Case : Cases) {
      for (const std::optional<std::string>& Found :
           {ResolveRelativeName(Folder, Case.Name),
            ResolveRelativeName(Folder, Case.Name, Listings)}) {
        if (Case.Found == nullptr)
          EXPECT_EQ(Found, std::nullopt) << Folder << " " << Case.Name;
        else
          EXPECT_EQ(Found, Folder + "/" + Case.Found) << Folder << " " << Case.Name;
      }
    }
  }
}

} // namespace
} // namespace vyr
