// Parts of vyr-convert that its command-line tests reach only by chance: progress after the
// quiet second, and the names that copied images get.

#include "import/formats.h"
#include "import/image_search.h"
#include "import/import_result.h"
#include "import/progress.h"
#include "import/scene_pose.h"
#include "import/scene_to_vyr.h"
#include "import/texture_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <unistd.h>

namespace vyr {
namespace {

namespace fs = std::filesystem;

// Reads back a stream that was just written. The flush and rewind are needed between writing and
// reading the same FILE, and C is an int so that a byte of 0xFF is not taken for EOF.
std::string Written(std::FILE* F) {
  std::fflush(F);
  std::rewind(F);
  std::string Text;
  for (int C; (C = std::fgetc(F)) != EOF;)
    Text += static_cast<char>(C);
  return Text;
}

TEST(ConvertProgress, QuietWhileQuickThenALinePerPhaseAndTenth) {
  // With the default quiet time, two reports right after each other must leave the log empty. The
  // temporary file goes away when it is closed.
  std::FILE* Quick = std::tmpfile();
  {
    // The inner scope ends Progress before the log is read, so anything written at its end would
    // be seen as well.
    TProgress Progress(Quick);
    Progress.Report("reading", 0.5f);
    Progress.Report("writing", -1);
  }
  EXPECT_EQ(Written(Quick), "");
  std::fclose(Quick);

  std::FILE* Log = std::tmpfile();
  {
    // A quiet time of zero lets the first report through at once.
    TProgress Progress(Log, std::chrono::milliseconds(0));
    // A line appears when the tenth changes: 0.01 and 0.05 are still in the tenth of 0%, 0.12
    // starts the next and prints 12%, 0.18 stays in it, then 0.5 and 1.0 print again.
    for (float F : {0.0f, 0.01f, 0.05f, 0.12f, 0.18f, 0.5f, 1.0f})
      Progress.Report("reading", F);
    // A negative fraction means the share is not known: the phase is named without a percentage,
    // and the repeat adds no line.
    Progress.Report("converting", -1);
    Progress.Report("converting", -1);
    // A new phase prints its first report whatever the tenth of the phase before.
    Progress.Report("writing", 0.25f);
  }
  EXPECT_EQ(Written(Log), "vyr-convert: reading 0%\n"
                          "vyr-convert: reading 12%\n"
                          "vyr-convert: reading 50%\n"
                          "vyr-convert: reading 100%\n"
                          "vyr-convert: converting\n"
                          "vyr-convert: writing 25%\n");
  std::fclose(Log);
}

// Gives each test a fresh folder tree under the system's temporary folder, with an empty "out" for
// the output and one source image whose name has capitals. The process id is in the name, so test
// processes running side by side do not share a tree.
class TextureFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("vyr_convert_unit_" + std::to_string(getpid()));
    // An earlier run that was stopped may have left a folder under the same process id; removing
    // one that is not there is no error.
    fs::remove_all(Root);
    fs::create_directories(Root / "out");
    Put(Root / "Hull.PNG", "png");
  }
  void TearDown() override { fs::remove_all(Root); }
  static void Put(const fs::path& P, const std::string& Bytes) {
    fs::create_directories(P.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes can be read
    // back by the next one.
    std::ofstream(P, std::ios::binary) << Bytes;
  }
  static std::string Read(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
  fs::path Root;
};

TEST_F(TextureFolderTest, NamesRelativeToTheOutputLowerCasedAndUnique) {
  // The first argument is the folder for the images, the second the output's folder, which the
  // returned names are relative to.
  TTextureFolder Folder((Root / "out" / "ship_textures").string(), (Root / "out").string());
  std::string Error;
  const std::string Source = (Root / "Hull.PNG").string();
  // The separator is chosen by the caller on each call, so the same image can come back with a
  // backslash here and a slash below.
  EXPECT_EQ(Folder.Copy(Source, "png", '\\', Error), "ship_textures\\hull.png");
  // The same image is copied once.
  EXPECT_EQ(Folder.Copy(Source, "png", '/', Error), "ship_textures/hull.png");
  // Lower-cased this is hull.png, already taken by other bytes, so "_2" goes before the extension.
  EXPECT_EQ(Folder.Write("HULL.png", "other", '\\', Error), "ship_textures\\hull_2.png");
  // The slash and the quote both become underscores: the name stays a single file name and makes
  // no subfolder.
  EXPECT_EQ(Folder.Write("a/b\"c.tga", "x", '\\', Error), "ship_textures\\a_b_c.tga");
  // Nothing is written until the images are placed.
  EXPECT_FALSE(fs::exists(Root / "out" / "ship_textures"));
  // Four calls gave three images, since the second Copy shares the first one's entry.
  ASSERT_EQ(Folder.Images().size(), 3u);
  std::vector<std::string> Created;
  ASSERT_TRUE(PlaceImages(Folder.Folder(), Folder.Images(), Created, Error)) << Error;
  EXPECT_EQ(Created.size(), 3u);
  EXPECT_EQ(Read(Root / "out" / "ship_textures" / "hull_2.png"), "other");
}

TEST_F(TextureFolderTest, AFolderBesideTheOutputIsNamedFromTheFolderAboveBoth) {
  // The image folder is not below "out", so a path relative to the output would need "..". The
  // expected name starts at the folder that holds both instead.
  TTextureFolder Folder((Root / "images").string(), (Root / "out").string());
  std::string Error;
  EXPECT_EQ(Folder.Copy((Root / "Hull.PNG").string(), "png", '\\', Error), "images\\hull.png");
}

// A folder shared by models, or one with links planted in it: what is there is never written
// over or through. The same bytes are named again; other bytes get a new name.
TEST_F(TextureFolderTest, FilesThereAreKeptAndLinksNeverFollowed) {
  const fs::path Lib = Root / "out" / "lib";
  const fs::path Outside = Root / "outside.png";
  Put(Outside, "private");
  Put(Lib / "hull.png", "another model's hull");
  Put(Lib / "deck.png", "deck");
  // The link takes up the name payload.png inside the folder while its target lies outside it;
  // writing through it would change outside.png.
  fs::create_symlink(Outside, Lib / "payload.png");
  TTextureFolder Folder(Lib.string(), (Root / "out").string());
  std::string Error;
  // Three cases in a row: other bytes under the name give hull_2.png, equal bytes let deck.png be
  // used as it is, and a link counts as a taken name, giving payload_2.png.
  EXPECT_EQ(Folder.Write("hull.png", "this model's hull", '/', Error), "lib/hull_2.png");
  EXPECT_EQ(Folder.Write("deck.png", "deck", '/', Error), "lib/deck.png");
  EXPECT_EQ(Folder.Write("payload.png", "payload", '/', Error), "lib/payload_2.png");
  std::vector<std::string> Created;
  ASSERT_TRUE(PlaceImages(Folder.Folder(), Folder.Images(), Created, Error)) << Error;
  // deck.png is missing from the list because it was there before; Created names what the placing
  // itself added, which is what may be taken back on a failure.
  EXPECT_EQ(Created, (std::vector<std::string>{"hull_2.png", "payload_2.png"}));
  EXPECT_EQ(Read(Lib / "hull.png"), "another model's hull");
  EXPECT_EQ(Read(Lib / "hull_2.png"), "this model's hull");
  EXPECT_EQ(Read(Outside), "private");
  EXPECT_TRUE(fs::is_symlink(Lib / "payload.png"));

  // A file that turns up under a taken name before the images are placed stops the placing,
  // and what was placed by then is taken back.
  TTextureFolder Late(Lib.string(), (Root / "out").string());
  ASSERT_TRUE(Late.Write("first.png", "1", '/', Error));
  ASSERT_TRUE(Late.Write("late.png", "2", '/', Error));
  // Late has already settled on late.png by now, so the clash can be noticed only while placing.
  fs::create_symlink(Outside, Lib / "late.png");
  EXPECT_FALSE(PlaceImages(Late.Folder(), Late.Images(), Created, Error));
  EXPECT_NE(Error.find("late.png"), std::string::npos) << Error;
  // first.png comes before late.png in the list, so this checks that it was removed again after
  // the failure.
  EXPECT_FALSE(fs::exists(Lib / "first.png"));
  EXPECT_EQ(Read(Outside), "private");
}

TEST_F(TextureFolderTest, AFolderThatIsALinkIsNotWrittenThrough) {
  fs::create_directories(Root / "autostart");
  fs::create_symlink(Root / "autostart", Root / "out" / "ship_textures");
  TTextureFolder Folder((Root / "out" / "ship_textures").string(), (Root / "out").string());
  std::string Error;
  // Here the image folder itself is the link, and already the naming of an image is refused.
  EXPECT_FALSE(Folder.Write("payload.desktop", "[Desktop Entry]", '/', Error));
  EXPECT_NE(Error.find("symbolic link"), std::string::npos) << Error;
  // Nor when the link is planted after the images were named.
  fs::remove(Root / "out" / "ship_textures");
  // The same object accepts the image now, so the earlier refusal is not remembered: the folder is
  // looked at again.
  ASSERT_TRUE(Folder.Write("payload.desktop", "[Desktop Entry]", '/', Error));
  fs::create_symlink(Root / "autostart", Root / "out" / "ship_textures");
  std::vector<std::string> Created;
  EXPECT_FALSE(PlaceImages(Folder.Folder(), Folder.Images(), Created, Error));
  EXPECT_TRUE(fs::is_empty(Root / "autostart"));
}

// A home folder with a download in it, a private file beside it and one in the folders above:
// only images below the input's folder, its parent and the --search folders are read.
class ImageRootsTest : public TextureFolderTest {
protected:
  // The base must run first, since it sets Root and empties the tree that the files below go into.
  void SetUp() override {
    TextureFolderTest::SetUp();
    const char* Home = std::getenv("HOME");
    // The value is copied because setenv may make the pointer from getenv invalid. An unset HOME
    // is kept as nullopt, so that TearDown can unset it again instead of leaving it empty.
    SavedHome = Home != nullptr ? std::optional<std::string>(Home) : std::nullopt;
    // The code under test must take this folder for the home folder, so that the result does not
    // depend on the account running the tests.
    setenv("HOME", (Root / "home").c_str(), 1);
    const uint8_t Pixel[4] = {1, 2, 3, 255};
    Image = TgaBytes(1, 1, Pixel);
    Put(Root / "home" / "Downloads" / "evil" / "models" / "Wood.TGA", Image);
    Put(Root / "home" / "Downloads" / "evil" / "textures" / "earth map.tga", Image);
    Put(Root / "home" / "Downloads" / "evil" / "models" / "notes.png", "not an image");
    std::string Big = Image;
    // Bytes 12 to 15 of a TGA header are the width and height, two bytes each with the low one
    // first; 0xFF 0xFF gives 65535. The file itself stays as small as the 1 x 1 image.
    Big[12] = Big[13] = Big[14] = Big[15] = '\xFF'; // 65535 x 65535 pixels declared
    Put(Root / "home" / "Downloads" / "evil" / "models" / "big.tga", Big);
    // The private files hold a valid image on purpose: when one is refused, the reason must be its
    // place and not its content.
    Put(Root / "home" / ".ssh" / "id_rsa", Image);
    Put(Root / "home" / "Pictures" / "private.tga", Image);
    Put(Root / "art" / "shared.tga", Image);
    // By its path the link is inside the models folder, but its target is not, so a check of the
    // path's text alone would let it through.
    fs::create_symlink(Root / "home" / "Pictures" / "private.tga",
                       Root / "home" / "Downloads" / "evil" / "models" / "linked.tga");
    Input = (Root / "home" / "Downloads" / "evil" / "models" / "m.obj").string();
  }
  void TearDown() override {
    if (SavedHome)
      setenv("HOME", SavedHome->c_str(), 1);
    else
      unsetenv("HOME");
    TextureFolderTest::TearDown();
  }
  std::optional<std::string> SavedHome;
  std::string Image;
  std::string Input;
};

TEST_F(ImageRootsTest, TheRootsAreTheInputsFolderItsParentAndTheSearchFolders) {
  std::vector<std::string> Warnings;
  const fs::path Evil = Root / "home" / "Downloads" / "evil";
  // Of the three search folders "/" and the home folder are dropped with a warning each, and art
  // is kept. The order is the input's folder, its parent, then the search folders.
  EXPECT_EQ(
      ConvertImageRoots(Input, {(Root / "art").string(), "/", (Root / "home").string()}, Warnings),
      (std::vector<std::string>{(Evil / "models").string(), Evil.string(),
                                (Root / "art").string()}));
  ASSERT_EQ(Warnings.size(), 2u);
  EXPECT_NE(Warnings[0].find("the file system's root"), std::string::npos) << Warnings[0];
  EXPECT_NE(Warnings[1].find("the home folder"), std::string::npos) << Warnings[1];
  // A model in the home folder's own subfolder has no parent root.
  Warnings.clear();
  // The parent of Downloads is the home folder, which is left out here without a warning, as
  // nobody asked for it with --search.
  EXPECT_EQ(ConvertImageRoots((Root / "home" / "Downloads" / "m.obj").string(), {}, Warnings),
            (std::vector<std::string>{(Root / "home" / "Downloads").string()}));
  EXPECT_TRUE(Warnings.empty());
}

TEST_F(ImageRootsTest, ImagesNamedFromOtherMachinesAreFoundInsideTheRootsOnly) {
  std::vector<std::string> Warnings;
  // The roots are models, evil and art, in that order.
  const std::vector<std::string> Roots =
      ConvertImageRoots(Input, {(Root / "art").string()}, Warnings);
  const std::string Folder = fs::path(Input).parent_path().string();
  const fs::path Wood = fs::path(Folder) / "Wood.TGA";
  const fs::path Earth = Root / "home" / "Downloads" / "evil" / "textures" / "earth map.tga";
  const std::string Outside = "outside the input's folder";
  // The found cases cover wrong letter case, paths of another system cut down to a file name, file
  // URLs and percent escapes. "../../../.ssh/id_rsa" climbs from models over evil and Downloads to
  // home, so it names a real file outside the roots, while ".ssh/id_rsa" names nothing below any
  // root and is just not found.
  const struct {
    std::string Name;
    std::optional<fs::path> Expected;
    std::string Why; // part of the reason when nothing is found
  } Cases[] = {
      {"wood.tga", Wood, ""},
      {"//Wood.TGA", Wood, ""},
      {"C:\\Users\\someone\\models\\wood.tga", Wood, ""},
      {"..\\TEXTURES\\EARTH MAP.tga", Earth, ""},
      {"file://" + Earth.string(), Earth, ""},
      {"..%2Ftextures%2Fearth%20map.tga", Earth, ""},
      {"shared.tga", Root / "art" / "shared.tga", ""},
      {"missing.tga", std::nullopt, "not found"},
      {"/etc/passwd", std::nullopt, Outside},
      {"file:///etc/passwd", std::nullopt, Outside},
      {"%2Fetc%2Fpasswd", std::nullopt, Outside},
      {"../../../../../../../../etc/hostname", std::nullopt, Outside},
      {".ssh/id_rsa", std::nullopt, "not found"},
      {"../../../.ssh/id_rsa", std::nullopt, Outside},
      {"../../../Pictures/private.tga", std::nullopt, Outside},
      {(Root / "home" / "Pictures" / "private.tga").string(), std::nullopt, Outside},
      {"linked.tga", std::nullopt, Outside},
      {"/proc/self/environ", std::nullopt, Outside},
      {"notes.png", std::nullopt, "is not an image"},
      {"big.tga", std::nullopt, "declares 65535 x 65535 pixels"},
      {".", std::nullopt, "not found"},
  };
  for (const auto& C : Cases) {
    std::string Why;
    const std::optional<TImageFile> Found = FindInputImage(Folder, Roots, C.Name, Why);
    // An ASSERT, since the branch below reads C.Expected whenever something was found.
    ASSERT_EQ(Found.has_value(), C.Expected.has_value()) << C.Name << ": " << Why;
    if (Found) {
      // Compares the files themselves and not the spelling, as the name asked for may differ in
      // case or separators from the one on disk.
      EXPECT_TRUE(fs::equivalent(Found->Path, *C.Expected)) << C.Name << " -> " << Found->Path;
      EXPECT_EQ(Found->Bytes, Image) << C.Name;
    } else {
      EXPECT_NE(Why.find(C.Why), std::string::npos) << C.Name << ": " << Why;
    }
  }
}

// A Vyr model's images for what vyr-convert writes out: below the same roots, and a file from
// outside the input's own folder is said.
TEST_F(ImageRootsTest, LayerImagesAreFoundBelowTheRootsAndOnesOutsideTheInputsFolderAreSaid) {
  std::vector<std::string> Warnings;
  const std::vector<std::string> Roots = ConvertImageRoots(Input, {}, Warnings);
  const std::string Folder = fs::path(Input).parent_path().string();
  std::vector<std::string> Notes;
  // Found in the input's own folder, so no note is added.
  EXPECT_TRUE(FindLayerImage(Folder, Roots, "WOOD.tga", Notes));
  EXPECT_TRUE(Notes.empty());
  // The textures folder is beside models, so this is found through the parent root and gets a note
  // that holds its path.
  const std::optional<std::string> Earth =
      FindLayerImage(Folder, Roots, "textures\\earth map.tga", Notes);
  ASSERT_TRUE(Earth);
  ASSERT_EQ(Notes.size(), 1u);
  EXPECT_NE(Notes[0].find(*Earth), std::string::npos) << Notes[0];
  for (const char* Name :
       {"Pictures\\private.tga", "..\\..\\Pictures\\private.tga", "linked.tga", ".ssh\\id_rsa"})
    EXPECT_FALSE(FindLayerImage(Folder, Roots, Name, Notes)) << Name;
}

TEST(ConvertImportResult, ComesBackAsItWentAndACutOneIsRefused) {
  TImportResult R;
  // Six different numbers, so that two counts swapped in the encoding would show.
  R.Counts = {1, 2, 3, 4, 5, 6};
  // The length is given because the bytes contain a zero, at which a string made from the bare
  // literal would end.
  R.Images = {{"hull.png", std::string("\x89PNG\0\1", 6), false}, {"deck.tga", "tga", true}};
  R.Text = "#!TXT#MODEL#\n";
  // The empty warning must come back as an entry of its own and not be dropped.
  R.Warnings = {"image 'a.png' of material 'm' not read", ""};
  const std::string Bytes = EncodeImportResult(R);
  const std::optional<TImportResult> Back = DecodeImportResult(Bytes);
  ASSERT_TRUE(Back);
  EXPECT_EQ(Back->Status, 0);
  EXPECT_EQ(Back->Counts.Helpers, 5);
  EXPECT_EQ(Back->Counts.Images, 6);
  ASSERT_EQ(Back->Images.size(), 2u);
  EXPECT_EQ(Back->Images[0].Bytes, R.Images[0].Bytes);
  EXPECT_TRUE(Back->Images[1].Present);
  EXPECT_EQ(Back->Text, R.Text);
  EXPECT_EQ(Back->Warnings, R.Warnings);
  // Every shorter prefix, the empty one included, must be refused, and so must one byte too many
  // below: the decoder has to use up exactly what was encoded.
  for (std::size_t Cut = 0; Cut < Bytes.size(); ++Cut)
    EXPECT_FALSE(DecodeImportResult(std::string_view(Bytes).substr(0, Cut))) << Cut;
  EXPECT_FALSE(DecodeImportResult(Bytes + "x"));

  TImportResult Failed;
  // A failed import is still a well-formed result: it decodes, with its status and message. An
  // empty return is for bytes that cannot be decoded.
  Failed.Status = 1;
  Failed.Message = "m.ply: not read: bad header";
  const std::optional<TImportResult> FailedBack = DecodeImportResult(EncodeImportResult(Failed));
  ASSERT_TRUE(FailedBack);
  EXPECT_EQ(FailedBack->Status, 1);
  EXPECT_EQ(FailedBack->Message, Failed.Message);
}

// The import library hands over null pointers for damaged files (a 40-byte RAW of two groups
// gives a null child): each is left out, the rest converted, and a warning says how many.
TEST(ConvertSceneToVyr, NullPointersOfTheLibraryAreLeftOut) {
  // The destructor of aiScene deletes the meshes, materials, nodes and metadata hung into it, so
  // they must come from new and must not be deleted here.
  aiScene Scene;
  auto* Good = new aiMesh;
  Good->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  Good->mNumVertices = 3;
  Good->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  Good->mNumFaces = 1;
  Good->mFaces = new aiFace[1];
  Good->mFaces[0].mNumIndices = 3;
  Good->mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
  auto* NoFaces = new aiMesh;
  NoFaces->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  // Claims four faces while mFaces stays null.
  NoFaces->mNumFaces = 4;
  Scene.mNumMeshes = 3;
  Scene.mMeshes = new aiMesh* [3] { Good, nullptr, NoFaces };
  Scene.mNumMaterials = 1;
  Scene.mMaterials = new aiMaterial* [1] { new aiMaterial };
  Scene.mRootNode = new aiNode("root");
  auto* Holder = new aiNode("holder");
  Holder->mParent = Scene.mRootNode;
  Holder->mNumMeshes = 4;
  // Of these only 0 is usable: 1 is the null mesh, 2 has no faces and 9 is past the three meshes
  // of the scene.
  Holder->mMeshes = new unsigned[4]{0, 1, 2, 9};
  auto* Hollow = new aiNode("hollow");
  Hollow->mParent = Scene.mRootNode;
  Hollow->mNumMeshes = 2;   // with no list of meshes
  Hollow->mNumChildren = 5; // nor of children
  Scene.mRootNode->mNumChildren = 3;
  Scene.mRootNode->mChildren = new aiNode* [3] { nullptr, Holder, Hollow };
  Scene.mMetaData = aiMetadata::Alloc(1);
  Scene.mMetaData->mKeys[0] = aiString("UpAxis");
  Scene.mMetaData->mValues[0].mType = AI_INT32; // with no value

  TImportSettings Settings;
  Settings.InputFile = "m.raw";
  TTextureFolder Textures("m_textures", ".");
  TDrovanVyrModel Model(nullptr);
  TImportCounts Counts;
  std::vector<std::string> Warnings;
  std::string Error;
  // An hour of quiet keeps progress lines out of the test's output.
  TProgress Progress(stderr, std::chrono::hours(1));
  ASSERT_TRUE(SceneToVyr(Scene, Settings, Textures, Model, Counts, Warnings, Error, Progress))
      << Error;
  EXPECT_EQ(Counts.Triangles, 1);
  EXPECT_EQ(Counts.Meshes, 1);
  const bool Said = std::any_of(Warnings.begin(), Warnings.end(), [](const std::string& W) {
    // Matches the start of the warning. The hollow node alone claims 2 + 5 = 7 entries, more than
    // the 6 told, so a missing list is not counted by the number it claims.
    return W.rfind("6 nodes or meshes", 0) == 0;
  });
  EXPECT_TRUE(Said) << testing::PrintToString(Warnings);
}

// Skins from damaged or odd files: bones without weights or without a node, weights for vertices
// that are not there or that are not numbers are passed over; what is left is weighted to sum 1,
// and a vertex that nothing moves keeps the placement it is given.
TEST(ConvertScenePose, SkinsTakeWhatTheirBonesGiveAndPassOverTheRest) {
  aiMesh Mesh;
  Mesh.mNumVertices = 3;
  // Makes a bone whose offset matrix moves by X along x. The mesh owns it and deletes it at its
  // end.
  const auto Bone = [](const char* Name, float X, std::vector<aiVertexWeight> Weights) {
    auto* B = new aiBone;
    B->mName = aiString(Name);
    aiMatrix4x4::Translation(aiVector3D(X, 0, 0), B->mOffsetMatrix);
    B->mNumWeights = static_cast<unsigned>(Weights.size());
    B->mWeights = Weights.empty() ? nullptr : new aiVertexWeight[Weights.size()];
    std::copy(Weights.begin(), Weights.end(), B->mWeights);
    return B;
  };
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  Mesh.mNumBones = 5;
  Mesh.mBones = new aiBone* [5] {
    // Vertex 7 is past the three of the mesh. "nowhere" has a weight for vertex 2 but no entry in
    // Globals, and its offset of 50, like the 90 of the weightless "b", would stand out if it were
    // used.
    Bone("a", 1, {{0, 2}, {1, 1}, {7, 1}, {2, NaN}}), Bone("b", 3, {{1, 1}}), nullptr,
        Bone("nowhere", 50, {{2, 1}}), Bone("b", 90, {})
  };
  std::map<std::string, aiMatrix4x4> Globals;
  aiMatrix4x4::Translation(aiVector3D(0, 10, 0), Globals["a"]);
  Globals["b"] = aiMatrix4x4();
  aiMatrix4x4 Unbound;
  aiMatrix4x4::Translation(aiVector3D(0, 0, 5), Unbound);
  const std::vector<aiMatrix4x4> Skin = SkinPlacements(Mesh, Globals, Unbound);
  ASSERT_EQ(Skin.size(), 3U);
  // Placing the origin shows the translation of a vertex's matrix.
  const auto At = [&](unsigned V) { return Skin[V] * aiVector3D(0, 0, 0); };
  EXPECT_EQ(At(0), aiVector3D(1, 10, 0)); // bone a alone, its weight 2 made 1
  // Bone a gives (1, 10, 0), its offset and then its node; bone b gives (3, 0, 0). Weights of 1
  // and 1 become a half each: (2, 5, 0).
  EXPECT_EQ(At(1), aiVector3D(2, 5, 0));  // half a, half b
  EXPECT_EQ(At(2), aiVector3D(0, 0, 5));  // only a NaN and a bone without a node
  // No bone names a node of Globals: the mesh keeps its node's placement.
  EXPECT_TRUE(SkinPlacements(Mesh, {}, Unbound).empty());
}

// The first keys of the first animation's channels place their nodes; a channel without keys of
// a kind, with a rotation that is no rotation, or naming no node, changes nothing of that.
TEST(ConvertScenePose, TheFirstKeysOfTheFirstAnimation) {
  aiScene Scene;
  Scene.mRootNode = new aiNode("root");
  auto* Arm = new aiNode("arm");
  aiMatrix4x4::Translation(aiVector3D(4, 0, 0), Arm->mTransformation);
  Scene.mRootNode->addChildren(1, &Arm);
  // The second key lies far off at 99, so reading any but the first would show. The channel sits
  // between a null one and one without keys whose node does not exist.
  const auto Animation = [](const char* Node, aiVector3D Position, aiQuaternion Rotation) {
    auto* A = new aiAnimation;
    auto* Channel = new aiNodeAnim;
    Channel->mNodeName = aiString(Node);
    Channel->mNumPositionKeys = 2;
    Channel->mPositionKeys = new aiVectorKey[2]{{0, Position}, {1, aiVector3D(99, 99, 99)}};
    Channel->mNumRotationKeys = 1;
    Channel->mRotationKeys = new aiQuatKey[1]{{0, Rotation}};
    A->mNumChannels = 3;
    A->mChannels = new aiNodeAnim* [3] { nullptr, Channel, new aiNodeAnim };
    A->mChannels[2]->mNodeName = aiString("missing");
    return A;
  };
  Scene.mNumAnimations = 2;
  Scene.mAnimations = new aiAnimation* [2] {
    // The quaternion of four zeros is no rotation and must be passed over, while the position
    // beside it still counts.
    Animation("arm", aiVector3D(0, 2, 0), aiQuaternion(0, 0, 0, 0)),
        Animation("arm", aiVector3D(0, 7, 0), aiQuaternion())
  };
  // The bind pose needs no replacements, so the map is empty.
  EXPECT_TRUE(PoseLocals(Scene, TPose::Bind).empty());
  const std::map<std::string, aiMatrix4x4> Locals = PoseLocals(Scene, TPose::FirstKeyframe);
  ASSERT_EQ(Locals.size(), 1U);
  // The key replaces the arm's own translation of 4 and is not added to it: (1, 0, 0) moves to (1,
  // 2, 0), not (5, 2, 0).
  EXPECT_EQ(Locals.at("arm") * aiVector3D(1, 0, 0), aiVector3D(1, 2, 0));
  // Without position keys the arm's own translation holds again, 1 + 4 = 5.
  Scene.mAnimations[0]->mChannels[1]->mNumPositionKeys = 0;
  EXPECT_EQ(PoseLocals(Scene, TPose::FirstKeyframe).at("arm") * aiVector3D(1, 0, 0),
            aiVector3D(5, 0, 0));
}

TEST(ConvertFormats, DirectionFromTheFileNames) {
  // The extension decides, in any letter case, with .txt standing for a Vyr model.
  EXPECT_EQ(DirectionOf("ship.GLB", "ship.txt"), TDirection::IntoVyr);
  EXPECT_EQ(DirectionOf("ship.txt", "ship.Gltf"), TDirection::OutOfVyr);
  EXPECT_EQ(DirectionOf("a.txt", "b.TXT"), TDirection::VyrToVyr);
  EXPECT_EQ(DirectionOf("a.txt", "b.fbx"), TDirection::Unknown);
  // Neither side is a Vyr model, so there is no direction although both formats can be written.
  EXPECT_EQ(DirectionOf("a.obj", "b.stl"), TDirection::Unknown);
  EXPECT_EQ(DirectionOf("a.txt", "b.dae"), TDirection::Unknown); // read, not written
}

TEST(ConvertFormats, EachWrittenFormatHasItsExporterAndItsImages) {
  struct TCase {
    const char* Extension;
    const char* ExporterId;
    TExportImages Images;
    bool KeepsNodes;
  };
  using enum TExportImages;
  for (const TCase& C : {TCase{"gltf", "gltf2", Embedded, true},
                         TCase{"glb", "glb2", Embedded, true}, TCase{"obj", "obj", Files, true},
                         TCase{"ply", "plyb", None, false}, TCase{"stl", "stlb", None, false}}) {
    // Takes the extension without its dot and gives null for a format that is not written, so the
    // pointer is checked before the row is read.
    const TFormatRow* Row = WrittenFormat(C.Extension);
    ASSERT_NE(Row, nullptr) << C.Extension;
    EXPECT_EQ(Row->ExporterId, C.ExporterId);
    EXPECT_EQ(Row->Images, C.Images) << C.Extension;
    EXPECT_EQ(Row->KeepsNodes, C.KeepsNodes) << C.Extension;
  }
  for (const char* NotWritten : {"txt", "dae", "blend", "fbx", ""})
    EXPECT_EQ(WrittenFormat(NotWritten), nullptr) << NotWritten;
  // The whole text is compared, so a new written format needs a change here as well as a row
  // above.
  EXPECT_EQ(WrittenExtensions(), ".gltf, .glb, .obj, .ply or .stl");
}

} // namespace
} // namespace vyr
