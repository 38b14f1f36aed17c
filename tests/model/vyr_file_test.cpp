#include "model/load_progress.h"
#include "model/texture_source.h"
#include "model/vyr_file.h"
#include "model/vyr_writer.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_conversion.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vyr {
namespace {

namespace fs = std::filesystem;

class VyrFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("vyr_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Write(const std::string& Text, const std::string& Name = "model.txt") {
    const fs::path P = Dir / Name;
    std::ofstream(P, std::ios::binary) << Text;
    return P.string();
  }

  fs::path Dir;
};

TEST_F(VyrFileTest, ReadsModelsInFileOrder) {
  const std::string Path = Write("#!TXT#MODEL#\r\n"
                                 "MODEL \"Ship 01\"\r\n"
                                 "export_version 5\r\n"
                                 "source_file \"ship.max\"\r\n"
                                 "END_OF_MODEL\r\n"
                                 "model Second\r\n"
                                 "EXPORT_VERSION $10\r\n"
                                 "END_OF_MODEL\r\n");
  TDrovanVyrFile F;
  F.LoadFromFile(Path);
  EXPECT_TRUE(F.Loaded);
  EXPECT_EQ(F.FileName, Path);
  ASSERT_EQ(F.Models.size(), 2u);
  EXPECT_EQ(F.Models[0]->Name, "Ship 01");
  EXPECT_EQ(F.Models[0]->SourceFile, "ship.max");
  EXPECT_EQ(F.Models[0]->ExportVersion, 5);
  EXPECT_EQ(F.Models[1]->Name, "Second");
  EXPECT_EQ(F.Models[1]->ExportVersion, 16);
  EXPECT_EQ(F.Models[1]->Owner, &F);
}

TEST_F(VyrFileTest, TextAroundTheBlockIsPassedOver) {
  const std::string Block = "MODEL m\nsource_file a\nEND_OF_MODEL\n";
  TDrovanVyrFile Alone, Framed;
  Alone.LoadFromFile(Write(Block, "alone.txt"));
  Framed.LoadFromFile(Write("#!TXT#MODEL#\nfree text here\nEND_OF_MESH\n\n" + Block +
                                "END_OF_MODEL\nMATERIAL_LIST\ntrailing words\n",
                            "framed.txt"));
  ASSERT_TRUE(Alone.Loaded);
  ASSERT_TRUE(Framed.Loaded);
  ASSERT_EQ(Framed.Models.size(), 1u);
  EXPECT_EQ(Framed.Models[0]->Name, Alone.Models[0]->Name);
  EXPECT_EQ(Framed.Models[0]->SourceFile, "a");
}

TEST_F(VyrFileTest, ModelLinesThatChangeNothing) {
  TDrovanVyrFile F;
  F.LoadFromFile(Write("MODEL m\n"
                       "MATERIAL_LIST\n"
                       "END_OF_MATERIAL_LIST\n"
                       "source_file first\n"
                       "source_file\n" // no value: empty
                       "unknown words\n"
                       "END_OF_MODEL extra tokens\n"));
  ASSERT_TRUE(F.Loaded);
  EXPECT_EQ(F.Models[0]->SourceFile, "");
  F.Clear();
  F.LoadFromFile(Write("MODEL m\nsource_file \"\"\nEND_OF_MODEL\n", "quoted.txt"));
  ASSERT_TRUE(F.Loaded);
  EXPECT_EQ(F.Models.size(), 1u); // Clear emptied the first file's models
  EXPECT_EQ(F.Models[0]->SourceFile, "");
}

TEST_F(VyrFileTest, BinaryFilesAreRefusedInAnyCase) {
  for (const std::string Head : {"#!BIN", "#!bin rest", "#!BiN\n"}) {
    TDrovanVyrFile F;
    F.LoadFromFile(Write(Head + "\nMODEL m\nEND_OF_MODEL\n"));
    EXPECT_FALSE(F.Loaded) << Head;
    EXPECT_TRUE(F.BinaryRefused);
    EXPECT_EQ(F.FileName, "UNTITLED");
    EXPECT_TRUE(F.Models.empty());
  }
  // Shorter than five bytes is not binary: it is read as text.
  TDrovanVyrFile Short;
  Short.LoadFromFile(Write("#!BI"));
  EXPECT_FALSE(Short.BinaryRefused);
  EXPECT_TRUE(Short.Loaded);
  EXPECT_TRUE(Short.Models.empty());
}

TEST_F(VyrFileTest, AFileThatCannotBeOpenedChangesNothing) {
  TDrovanVyrFile F;
  F.LoadFromFile((Dir / "missing.txt").string());
  EXPECT_FALSE(F.Loaded);
  EXPECT_EQ(F.OpenError, ENOENT);
  EXPECT_EQ(F.FileName, "UNTITLED");
  F.LoadFromFile(Dir.string()); // a folder is no file
  EXPECT_EQ(F.OpenError, EISDIR);
  EXPECT_EQ(F.FileName, "UNTITLED");
}

// Truncates the model file when the first layer asks for its image: the rest of the file is
// read after it has gone, as when a file is rewritten while the viewer loads it.
class TTruncatingTextureSource : public TModelTextureSource {
public:
  explicit TTruncatingTextureSource(std::string APath) : Path(std::move(APath)) {}
  TTextureHandle LoadTextureImage(const std::string&) override {
    fs::resize_file(Path, 0);
    ++Asked;
    return {};
  }
  void HoldTexture(uint32_t) override {}
  void ReleaseTexture(uint32_t) override {}

  std::string Path;
  int Asked = 0;
};

// The file is mapped: what was gone reads as zeros and the load fails with a read error in place
// of a crash, keeping none of what it read from the file, as a failed read keeps nothing.
TEST_F(VyrFileTest, AFileTruncatedDuringTheLoadFailsWithAReadError) {
  std::string Text = "MODEL first\nmaterial 0 m\ntexture 0\nfile a.tga\nWRAP\nEND_OF_TEXTURE\n"
                     "END_OF_MATERIAL\nEND_OF_MODEL\nMODEL second\nmesh a\nverts 20000\n";
  for (int I = 0; I < 20000; ++I)
    Text += "1.5 2.5 3.5 0 0 0 0 1\n";
  Text += "END_OF_MESH\nEND_OF_MODEL\n";
  const std::string Path = Write(Text);
  TTruncatingTextureSource Source(Path);
  TDrovanVyrFile F(&Source);
  F.LoadFromFile(Path);
  EXPECT_EQ(Source.Asked, 1);
  EXPECT_FALSE(F.Loaded);
  EXPECT_EQ(F.OpenError, EIO);
  EXPECT_TRUE(F.Models.empty());
  EXPECT_EQ(F.FileName, "UNTITLED");
  // The same document loads the file once it holds a model again.
  Write("MODEL again\nEND_OF_MODEL\n");
  F.LoadFromFile(Path);
  EXPECT_TRUE(F.Loaded);
  EXPECT_EQ(F.OpenError, 0);
  ASSERT_EQ(F.Models.size(), 1u);
}

TEST_F(VyrFileTest, UnclosedBlocksStopTheLoad) {
  const struct {
    std::string Text;
    int32_t StartLine, Line;
    std::size_t Models;
  } Cases[] = {
      // A new MODEL before END_OF_MODEL: stops at that line, the second model is never made.
      {"MODEL a\nsource_file x\nmodel b\nEND_OF_MODEL\n", 0, 2, 1},
      // The lines run out: stops at the line count.
      {"junk\nMODEL a\nexport_version 1\n", 1, 3, 1},
      // END_OF_MODEL after a NUL byte is never read.
      {std::string("MODEL a\nsource_file s\n\0END_OF_MODEL\n", 36), 0, 2, 1},
      // The first model is fine; the second is cut off.
      {"MODEL a\nEND_OF_MODEL\nMODEL b\n\n", 2, 4, 2},
  };
  for (const auto& C : Cases) {
    TDrovanVyrFile F;
    F.LoadFromFile(Write(C.Text));
    EXPECT_FALSE(F.Loaded) << C.Text;
    EXPECT_EQ(F.Models.size(), C.Models) << C.Text;
    ASSERT_TRUE(F.LoadReport.Present) << C.Text;
    EXPECT_EQ(F.LoadReport.StartLine, C.StartLine) << C.Text;
    EXPECT_EQ(F.LoadReport.Line, C.Line) << C.Text;
    EXPECT_EQ(F.LoadReport.Message, "END_OF_MODEL Missing");
  }
}

TEST_F(VyrFileTest, ErrorsLeaveTheDocumentNotLoaded) {
  const struct {
    std::string Text, Message;
  } Cases[] = {
      {"", "List index out of bounds (0)"},
      {"a\nb\nMODEL last", "List index out of bounds (3)"},      // opens on the last line
      {"MODEL\nEND_OF_MODEL\n", "List index out of bounds (1)"}, // no name
      {"MODEL m\nexport_version\nEND_OF_MODEL\n", "List index out of bounds (1)"},
      {"MODEL m\nexport_version 5.0\nEND_OF_MODEL\n", "'5.0' is not a valid integer value"},
      {"MODEL m\nexport_version 99999999999\n", "'99999999999' is not a valid integer value"},
  };
  for (const auto& C : Cases) {
    const std::string Path = Write(C.Text);
    TDrovanVyrFile F;
    try {
      F.LoadFromFile(Path);
      ADD_FAILURE() << "no error for " << C.Text;
    } catch (const std::exception& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
    EXPECT_FALSE(F.Loaded);
    EXPECT_EQ(F.FileName, Path); // the lines were read
  }
}

// A file reads the same whatever the user's decimal separator: "." always, and the user's too,
// so that files written under a comma locale keep loading.
TEST_F(VyrFileTest, RealsTakeThePointAndTheUsersDecimalSeparator) {
  const auto Model = [](const std::string& Number) {
    return "MODEL m\nmaterial 0 Paint\nDIFFUSE_COLOR " + Number +
           " 1 1\nEND_OF_MATERIAL\nEND_OF_MODEL\n";
  };
  for (char Separator : {'.', ','}) {
    SetDecimalSeparator(Separator);
    for (const char* Number : {"1.5", "1,5"}) {
      TDrovanVyrFile F;
      const bool Comma = Number[1] == ',';
      if (Comma && Separator == '.') {
        EXPECT_THROW(F.LoadFromFile(Write(Model(Number), "comma.txt")), EConvertError);
        continue;
      }
      F.LoadFromFile(Write(Model(Number), "number.txt"));
      ASSERT_TRUE(F.Loaded) << Number << " under " << Separator;
      EXPECT_EQ(F.Models[0]->Materials[0]->DiffuseColor.X, 1.5L);
    }
  }
  SetDecimalSeparator('.');
}

TEST_F(VyrFileTest, AnErrorKeepsTheModelsReadSoFar) {
  TDrovanVyrFile F;
  EXPECT_THROW(F.LoadFromFile(Write("MODEL a\nEND_OF_MODEL\nMODEL b\nexport_version x\n")),
               EConvertError);
  ASSERT_EQ(F.Models.size(), 2u);
  EXPECT_EQ(F.Models[1]->Name, "b");
  EXPECT_FALSE(F.Loaded);
}

// What a load left in a document, and the message of the error it raised.
struct TLoadSeen {
  bool Loaded, BinaryRefused, ReportPresent;
  int OpenError;
  std::string FileName, Error, ReportMessage, Text;
  int32_t ReportStart, ReportLine, LastLineRead;
};

TLoadSeen SeenAfter(const std::function<void(TDrovanVyrFile&)>& Load) {
  TDrovanVyrFile F;
  std::string Error;
  try {
    Load(F);
  } catch (const std::exception& E) {
    Error = E.what();
  }
  return {F.Loaded,
          F.BinaryRefused,
          F.LoadReport.Present,
          F.OpenError,
          F.FileName,
          Error,
          F.LoadReport.Message,
          WriteVyrText(F.Models),
          F.LoadReport.StartLine,
          F.LoadReport.Line,
          F.LastLineRead};
}

void ExpectSameLoad(const TLoadSeen& FromFile, const TLoadSeen& FromBytes) {
  EXPECT_EQ(FromBytes.Loaded, FromFile.Loaded);
  EXPECT_EQ(FromBytes.BinaryRefused, FromFile.BinaryRefused);
  EXPECT_EQ(FromBytes.OpenError, FromFile.OpenError);
  EXPECT_EQ(FromBytes.FileName, FromFile.FileName);
  EXPECT_EQ(FromBytes.Error, FromFile.Error);
  EXPECT_EQ(FromBytes.LastLineRead, FromFile.LastLineRead);
  EXPECT_EQ(FromBytes.ReportPresent, FromFile.ReportPresent);
  EXPECT_EQ(FromBytes.ReportMessage, FromFile.ReportMessage);
  EXPECT_EQ(FromBytes.ReportStart, FromFile.ReportStart);
  EXPECT_EQ(FromBytes.ReportLine, FromFile.ReportLine);
  EXPECT_EQ(FromBytes.Text, FromFile.Text) << "the models differ";
}

std::string FileText(const fs::path& Path) {
  std::string Text;
  int Error = 0;
  EXPECT_TRUE(ReadWholeFile(Path.string(), Text, Error)) << Path;
  return Text;
}

// A mesh of Count vertices whose vertex lines Bad hold a word in place of a number: large
// enough to be converted on several threads, where the first failing line in file order must
// still be the one named.
std::string LargeMesh(int Count, std::initializer_list<int> Bad) {
  std::string Text =
      "MODEL m\nMESH x\nFIXED_VERTEX_ATTRIBS 3 0 0 0\nverts " + std::to_string(Count) + "\n";
  for (int I = 0; I < Count; ++I)
    Text += std::find(Bad.begin(), Bad.end(), I) != Bad.end() ? "1 2.5x 0\n"
                                                              : std::to_string(I) + " 1.5 -2\n";
  return Text + "END_OF_MESH\nEND_OF_MODEL\n";
}

// LoadFromBytes is held to LoadFromFile of a file with the same bytes, on every sample and
// fixture and on input that stops, raises or is refused.
TEST_F(VyrFileTest, BytesLoadAsTheFileHoldingThemLoads) {
  SetDecimalSeparator('.');
  std::vector<std::pair<std::string, std::string>> Cases;
  for (const char* Folder : {VYR_SAMPLES, VYR_FIXTURES "/info"})
    for (const auto& Entry : fs::directory_iterator(Folder))
      if (Entry.path().extension() == ".txt")
        Cases.emplace_back(Entry.path().filename().string(), FileText(Entry.path()));
  const std::pair<std::string, std::string> Inputs[] = {
      {"empty", ""},
      {"binary", "#!bIn\nMODEL m\nEND_OF_MODEL\n"},
      {"four bytes", "#!BI"},
      {"CR line ends", "MODEL m\rexport_version 3\rEND_OF_MODEL\r"},
      {"NUL ends the text", std::string("MODEL a\nsource_file s\n\0END_OF_MODEL\n", 36)},
      {"unclosed", "junk\nMODEL a\nexport_version 1\n"},
      {"bad integer", "MODEL m\nEND_OF_MODEL\nMODEL n\nexport_version 5.0\n"},
      {"missing token", "MODEL m\nexport_version\nEND_OF_MODEL\n"},
      {"bad real in a large block", LargeMesh(40000, {30001})},
      {"two bad reals in a large block", LargeMesh(40000, {9000, 30001})},
  };
  Cases.insert(Cases.end(), std::begin(Inputs), std::end(Inputs));
  ASSERT_GE(Cases.size(), 19u) << "the samples and fixtures were not found";

  for (const auto& [Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    const std::string Path = Write(Bytes, "bytes.txt");
    ExpectSameLoad(SeenAfter([&](TDrovanVyrFile& F) { F.LoadFromFile(Path); }),
                   SeenAfter([&](TDrovanVyrFile& F) { F.LoadFromBytes(Bytes, Path); }));
    // Watched, the load is the same.
    ExpectSameLoad(SeenAfter([&](TDrovanVyrFile& F) { F.LoadFromFile(Path); }),
                   SeenAfter([&](TDrovanVyrFile& F) {
                     TLoadProgress Progress;
                     F.Progress = &Progress;
                     F.LoadFromFile(Path);
                     F.Progress = nullptr;
                   }));
  }
}

// Notes how far the load was each time a model's layer asks for its image, at the end of the
// model's block; asks the load to give up at the call GiveUpAt (from 1), if any.
class TProgressWatch : public TModelTextureSource {
public:
  TTextureHandle LoadTextureImage(const std::string&) override {
    Seen.push_back(Progress.BytesRead);
    if (Seen.size() == GiveUpAt) Progress.Cancel = true;
    return {};
  }
  void HoldTexture(uint32_t) override {}
  void ReleaseTexture(uint32_t) override {}

  TLoadProgress Progress;
  std::vector<uint64_t> Seen;
  std::size_t GiveUpAt = 0;
};

TEST_F(VyrFileTest, ProgressGrowsBlockByBlockAndAGiveUpStopsAtTheNextBlock) {
  std::string Text = "#!TXT#MODEL#\n";
  for (int M = 0; M < 4; ++M)
    Text += "MODEL \"m" + std::to_string(M) + "\"\nmaterial 1 \"M\"\ntexture 0\nFILE \"image" +
            std::to_string(M) +
            ".png\"\nWRAP U_WRAP\nEND_OF_TEXTURE\nEND_OF_MATERIAL\nEND_OF_MODEL\n";
  const std::string Path = Write(Text);
  {
    TProgressWatch Watch;
    TDrovanVyrFile Document(&Watch);
    Document.Progress = &Watch.Progress;
    Document.LoadFromFile(Path);
    ASSERT_TRUE(Document.Loaded);
    EXPECT_EQ(Watch.Progress.TotalBytes, Text.size());
    ASSERT_EQ(Watch.Seen.size(), 4u);
    // Each model's image is asked for on its closing line: the bytes before that line are read.
    std::size_t Closing = 0;
    for (std::size_t M = 0; M < 4; ++M) {
      Closing = Text.find("END_OF_MODEL", Closing + 1);
      EXPECT_EQ(Watch.Seen[M], Closing) << M;
    }
  }
  // Asked to give up during the second model, the load reads no further model and raises what
  // nothing that catches the load's errors catches.
  TProgressWatch Watch;
  Watch.GiveUpAt = 2;
  TDrovanVyrFile Document(&Watch);
  Document.Progress = &Watch.Progress;
  try {
    Document.LoadFromFile(Path);
    ADD_FAILURE() << "not given up";
  } catch (const std::exception& Error) {
    ADD_FAILURE() << "given up as an error: " << Error.what();
  } catch (const TLoadCancelled&) {
  }
  EXPECT_EQ(Watch.Seen.size(), 2u);
  EXPECT_EQ(Document.Models.size(), 2u);
  EXPECT_FALSE(Document.Loaded);
}

// Centres are turned like every drawn position, (x, y, z) -> (x, z, -y), each difference in Single.
TEST(ArrangeModels, PlacesFurtherModelsAtTheirTurnedOffset) {
  TDrovanVyrFile F;
  F.AddModel()->Center = {1, 2, 3};
  F.AddModel()->Center = {4, 6, 11};
  F.AddModel()->Center = {0.3L, 0.1L, -7};
  F.Models[0]->Placement[12] = 99; // every placement starts again from the identity
  F.ArrangeModels();

  EXPECT_EQ(F.Models[0]->Placement, IdentityMatrix);
  TMatrix4 Second = IdentityMatrix;
  Second[12] = 3, Second[13] = 8, Second[14] = -4;
  EXPECT_EQ(F.Models[1]->Placement, Second);

  const TMatrix4& Third = F.Models[2]->Placement;
  EXPECT_EQ(Third[12], 0.3f - 1.0f);
  EXPECT_EQ(Third[13], -7.0f - 3.0f);
  EXPECT_EQ(Third[14], -(0.1f - 2.0f));
  for (const int I : {0, 5, 10, 15})
    EXPECT_EQ(Third[static_cast<std::size_t>(I)], 1.0f);
}

TEST(ArrangeModels, NoModelsIsNothingToPlace) {
  TDrovanVyrFile F;
  F.ArrangeModels();
  EXPECT_TRUE(F.Models.empty());
}

} // namespace
} // namespace vyr
