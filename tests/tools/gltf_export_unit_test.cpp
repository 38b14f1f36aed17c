/*
 * Checks the single steps that finish a glTF export, each on data built in memory: base64 and data
 * URIs, text between Latin-1 and UTF-8, the removal of PNG chunks, the packing of a GLB, and the
 * return of node matrices. Chunk builds PNG input and Word reads GLB fields for the tests after
 * them. No test depends on another.
 */
#include "import/gltf_extras_format.h"
#include "platform/latin1_text.h"
#include "tools/vyr_convert/glb_container.h"
#include "tools/vyr_convert/gltf_finish.h"
#include "tools/vyr_convert/gltf_images.h"
#include "tools/vyr_convert/png_chunks.h"

#include <cstring>
#include <gtest/gtest.h>

namespace vyr {
namespace {

TEST(GltfImages, Base64OfEachLengthOfTheLastGroup) {
  // A last group of one byte ends in two equals signs, one of two bytes in a single one. The last
  // case needs its explicit length because it contains a zero byte.
  const std::pair<std::string_view, std::string_view> Cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string_view("\xff\x00\x80", 3), "/wCA"}};
  for (const auto& [Bytes, Text] : Cases)
    EXPECT_EQ(Base64(Bytes), Text) << Bytes;
}

TEST(GltfImages, DataUrisDecodeWhatBase64Encodes) {
  std::string Bytes;
  // Since 7 is odd, the low byte of I * 7 takes all 256 values in the first 256 steps. Length 299
  // leaves a last group of two bytes.
  for (int I = 0; I < 300; ++I)
    Bytes += static_cast<char>(I * 7);
  for (std::size_t Length : {0u, 1u, 2u, 3u, 299u}) {
    const std::string Part = Bytes.substr(0, Length);
    EXPECT_EQ(DataUriBytes("data:image/png;base64," + Base64(Part)), Part);
  }
  // In turn: no data URI, no base64 mark, a character outside the alphabet, and a lone character,
  // whose 6 bits cannot make a byte.
  for (const char* Not :
       {"image.png", "data:image/png,plain", "data:;base64,Zm9v!", "data:;base64,Z"})
    EXPECT_FALSE(DataUriBytes(Not)) << Not;
}

// Bytes from 128 up become two bytes in UTF-8, such as 0xE9 to C3 A9, and must survive a trip
// through JSON, which takes only valid UTF-8.
TEST(GltfExtras, EveryByteOfVyrTextComesBackFromItsUtf8) {
  std::string Bytes;
  for (int I = 1; I < 256; ++I)
    Bytes += static_cast<char>(I);
  const std::string Text = Latin1AsUtf8(Bytes);
  EXPECT_TRUE(nlohmann::json::accept(TJson(Text).dump()));
  EXPECT_EQ(TJson::parse(TJson(Text).dump()).get<std::string>(), Text);
  EXPECT_EQ(Utf8AsLatin1(Text), Bytes);
  // Characters above 255, and bytes that are not UTF-8, are no Vyr text.
  for (const char* Not : {"\u20ac", "\xc3", "\xe2\x82\xac", "\xc3\x28"})
    EXPECT_FALSE(Utf8AsLatin1(Not)) << Not;
}

// Builds one PNG chunk: the data length as four bytes, high byte first, then type, data and
// checksum.
std::string Chunk(std::string_view Type, std::string_view Data) {
  std::string Out;
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    Out += static_cast<char>((Data.size() >> Shift) & 0xFF);
  // The checksum is not looked at.
  return Out.append(Type).append(Data).append(4, '\0');
}

// Despite the name, pHYs goes as well as iCCP, cHRM and gAMA, while sRGB stays. Input without an
// IEND comes back whole, even with a complete gAMA in it.
TEST(PngChunks, ColourSpaceChunksGoAndOthersStayInOrder) {
  const std::string Signature("\x89PNG\r\n\x1a\n", 8);
  // The signature's 8 bytes and this chunk's 25 make 33, so the cut at 40 below falls inside the
  // type name of the iCCP chunk.
  const std::string Head = Signature + Chunk("IHDR", std::string(13, '\1'));
  const std::string Tail = Chunk("IDAT", "pixels") + Chunk("IEND", "");
  const std::string Png = Head + Chunk("iCCP", "profile") + Chunk("sRGB", "\1") +
                          Chunk("cHRM", std::string(32, '\2')) + Chunk("gAMA", "abcd") +
                          Chunk("pHYs", std::string(9, '\3')) + Chunk("tEXt", "a\0b") + Tail;
  EXPECT_EQ(WithoutColourSpaceChunks(Png),
            Head + Chunk("sRGB", "\1") + Chunk("tEXt", "a\0b") + Tail);
  // What is not a whole PNG is left as it is: a JPEG, a cut chunk, a length past the end, no end.
  for (const std::string& Other : {std::string("\xff\xd8\xff\xe0", 4), Png.substr(0, 40),
                                   Head + "\x7f\xff\xff\xffgAMA", Head + Chunk("gAMA", "abcd")})
    EXPECT_EQ(WithoutColourSpaceChunks(Other), Other);
}

// Copies the bytes because At need not be aligned for a uint32_t; four bytes must exist from At
// on.
uint32_t Word(const std::string& Bytes, std::size_t At) {
  uint32_t V;
  std::memcpy(&V, Bytes.data() + At, 4);
  return V; // little-endian on the machines this builds on
}

// A GLB has a 12-byte header, then chunks of length, type and data, so the JSON length is at 12
// and its text at 20. The five buffer bytes are filled with zeros to 8, the chunk's length, while
// byteLength stays 5.
TEST(GlbContainer, ChunksAlignedAndTheBufferWithoutItsUri) {
  TJson Gltf = {{"asset", {{"version", "2.0"}}},
                {"buffers", TJson::array({{{"byteLength", 5}, {"uri", "x.bin"}}})}};
  const std::optional<std::string> Glb = PackGlb(Gltf, "12345");
  ASSERT_TRUE(Glb);
  EXPECT_EQ(Glb->substr(0, 4), "glTF");
  EXPECT_EQ(Word(*Glb, 4), 2u);
  EXPECT_EQ(Word(*Glb, 8), Glb->size());
  const uint32_t JsonLength = Word(*Glb, 12);
  EXPECT_EQ(JsonLength % 4, 0u);
  EXPECT_EQ(Glb->substr(16, 4), "JSON");
  const TJson Read = TJson::parse(Glb->substr(20, JsonLength));
  EXPECT_EQ(Read["buffers"], TJson::array({{{"byteLength", 5}}}));
  const std::size_t Bin = 20 + JsonLength;
  EXPECT_EQ(Word(*Glb, Bin), 8u);
  EXPECT_EQ(Glb->substr(Bin + 4, 4), std::string("BIN\0", 4));
  EXPECT_EQ(Glb->substr(Bin + 8), std::string("12345\0\0\0", 8));
  // No bytes: no buffer and no BIN chunk, which glTF forbids empty.
  TJson Empty = {{"asset", {{"version", "2.0"}}}, {"buffers", TJson::array({{{"byteLength", 0}}})}};
  const std::optional<std::string> Bare = PackGlb(Empty, "");
  ASSERT_TRUE(Bare);
  EXPECT_EQ(Bare->size(), 20 + Word(*Bare, 12));
  EXPECT_FALSE(TJson::parse(Bare->substr(20)).contains("buffers"));
}

TEST(GltfFinish, MatricesComeBackForEveryNodeButTheExactIdentity) {
  aiScene Scene;
  // The scene owns its root and each node its children, so nothing is deleted by hand.
  Scene.mRootNode = new aiNode("root");
  aiNode* Near = new aiNode("near");
  aiMatrix4x4::Translation(aiVector3D(0.009f, 0, -0.004f), Near->mTransformation);
  aiNode* Exact = new aiNode("exact");
  Scene.mRootNode->addChildren(1, &Near);
  Near->addChildren(1, &Exact);
  // The library writes them depth first, the near one without its matrix.
  TJson Gltf = {
      {"nodes", TJson::array({{{"name", "root"}}, {{"name", "near"}}, {{"name", "exact"}}})}};
  RestoreNodeMatrices(Gltf, Scene);
  EXPECT_FALSE(Gltf["nodes"][0].contains("matrix"));
  EXPECT_FALSE(Gltf["nodes"][2].contains("matrix"));
  const TJson& M = Gltf["nodes"][1]["matrix"];
  // A missing matrix would show up here as a null of size 0, and the test stops before indexing
  // it. glTF stores matrices by column, which puts the translation at 12 to 14.
  ASSERT_EQ(M.size(), 16u);
  EXPECT_EQ(M[12].get<double>(), static_cast<double>(0.009f));
  EXPECT_EQ(M[14].get<double>(), static_cast<double>(-0.004f));
  EXPECT_EQ(M[0].get<double>(), 1.0);
  // Nodes that are not the scene's, one for one, are left alone.
  TJson Other = {{"nodes", TJson::array({{{"name", "a"}}, {{"name", "b"}}})}};
  const TJson Before = Other;
  RestoreNodeMatrices(Other, Scene);
  EXPECT_EQ(Other, Before);
}

} // namespace
} // namespace vyr
