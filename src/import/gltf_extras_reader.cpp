/*
 * Restores the Vyr models that a glTF carries in its extras, in place of converting its geometry.
 * KeptModels splits the file, parses the JSON and checks the kept part step by step; then
 * TKeptModels walks the texture layers, copies their images into the texture folder and puts the
 * new names into the layers. The models are written out as text only after that, so the text holds
 * the new names. Every refusal comes before the first image is written, so a fall back to the
 * plain import finds the texture folder as it was.
 */
#include "import/gltf_extras_reader.h"

#include "import/formats.h"
#include "import/gltf_extras_format.h"
#include "import/image_bytes.h"
#include "model/vyr_file.h"
#include "model/vyr_writer.h"
#include "platform/files.h"
#include "platform/latin1_text.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace vyr {

namespace {

constexpr char NameSeparator = '\\';

// Little-endian, as GLB stores numbers: the bytes 10 01 00 00 (hex) give 272. The caller makes
// sure that four bytes are there.
uint32_t Word(std::string_view Bytes, std::size_t At) {
  uint32_t V = 0;
  for (int I = 3; I >= 0; --I)
    V = (V << 8) | static_cast<unsigned char>(Bytes[At + static_cast<std::size_t>(I)]);
  return V;
}

// The JSON and the BIN chunk of a GLB, or the whole of a .gltf as JSON; false when a GLB's
// chunks are not whole.
bool SplitGlb(std::string_view File, std::string_view& Json, std::string_view& Bin) {
  if (File.substr(0, 4) != "glTF") {
    Json = File;
    return true;
  }
  for (std::size_t At = 12; At + 8 <= File.size();) {
    const std::size_t Length = Word(File, At);
    // The loop's condition keeps the right side from wrapping below zero, and comparing this way
    // round cannot overflow.
    if (Length > File.size() - At - 8) return false;
    const std::string_view Type = File.substr(At + 4, 4), Data = File.substr(At + 8, Length);
    if (Type == "JSON" && Json.empty()) Json = Data;
    // The length is given because the type ends in a zero byte, which a plain literal would lose.
    if (Type == std::string_view("BIN\0", 4) && Bin.empty()) Bin = Data;
    At += 8 + Length;
  }
  return !Json.empty();
}

// The bytes of image Index of Gltf, from a data URI or from the GLB's buffer.
std::optional<std::string> ImageBytes(const TJson& Gltf, std::string_view Bin, long Index) {
  if (!Gltf.contains("images")) return std::nullopt;
  const TJson& Images = Gltf["images"];
  if (!Images.is_array() || Index < 0 || static_cast<std::size_t>(Index) >= Images.size())
    return std::nullopt;
  const TJson& Image = Images[static_cast<std::size_t>(Index)];
  if (!Image.is_object()) return std::nullopt;
  if (Image.contains("uri") && Image["uri"].is_string())
    return DataUriBytes(Image["uri"].get_ref<const std::string&>());
  if (!Image.contains("bufferView") || !Image["bufferView"].is_number_unsigned() ||
      !Gltf.contains("bufferViews"))
    return std::nullopt;
  const std::size_t ViewIndex = Image["bufferView"].get<std::size_t>();
  const TJson& Views = Gltf["bufferViews"];
  if (!Views.is_array() || ViewIndex >= Views.size() || !Views[ViewIndex].is_object())
    return std::nullopt;
  const TJson& View = Views[ViewIndex];
  const TJson Offset = View.value("byteOffset", TJson(0)),
              Length = View.value("byteLength", TJson());
  // Buffer 0 is the one that a GLB keeps in its BIN chunk; a view into another buffer has its
  // bytes elsewhere.
  if (View.value("buffer", TJson()) != 0 || !Offset.is_number_unsigned() ||
      !Length.is_number_unsigned())
    return std::nullopt;
  const std::size_t From = Offset.get<std::size_t>(), Count = Length.get<std::size_t>();
  if (From > Bin.size() || Count > Bin.size() - From) return std::nullopt;
  return std::string(Bin.substr(From, Count));
}

int TrianglesOf(const TDrovanVyrGroup& G) {
  const int N = static_cast<int>(G.Indices.size());
  // N is signed, so short strips reach 0 instead of wrapping: 7 indices are 2 triangles as a list
  // and 5 as a strip, and 1 index is none.
  return G.PrimitiveType == TPrimitiveType::List ? N / 3 : std::max(N - 2, 0);
}

void Count(const TDrovanVyrFile& Document, TImportCounts& Counts) {
  for (const auto& M : Document.Models) {
    Counts.Materials += static_cast<int>(M->Materials.size());
    Counts.Helpers += static_cast<int>(M->Helpers.size());
    for (const auto& Mesh : M->Meshes) {
      ++Counts.Meshes;
      Counts.Vertices += static_cast<int>(Mesh->Vertices.Length());
      for (const auto& G : Mesh->Groups)
        Counts.Triangles += TrianglesOf(*G);
    }
  }
}

// Names the images of one glTF for the layers of its kept models. It holds references and a view,
// so the JSON, the file's bytes, the folder and the result must outlive it.
class TKeptModels {
public:
  TKeptModels(const TJson& AGltf, std::string_view ABin, TTextureFolder& ATextures,
              TImportResult& AR)
      : Gltf(AGltf), Bin(ABin), Textures(ATextures), R(AR) {}

  // False with R's failure when an image cannot be named.
  bool NameImages(TDrovanVyrFile& Document, const TJson& Layers);

private:
  const TJson& Gltf;
  std::string_view Bin;
  TTextureFolder& Textures;
  TImportResult& R;
  std::map<long, std::string> NameOf; // glTF image -> its name in the folder

  std::optional<std::string> ImageName(long Index);
};

// Three outcomes: a name; an empty string with a warning, when the layer is to keep its name;
// nothing when the folder could not take the image, with R then holding the failure.
std::optional<std::string> TKeptModels::ImageName(long Index) {
  // Layers that share a written image share one file, which is counted once.
  if (const auto Known = NameOf.find(Index); Known != NameOf.end()) return Known->second;
  const std::optional<std::string> Bytes = ImageBytes(Gltf, Bin, Index);
  // glTF's images are PNG or JPEG; the name's extension follows the bytes.
  const bool Png = Bytes && Bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
  const bool Jpeg = Bytes && Bytes->compare(0, 3, "\xff\xd8\xff") == 0;
  // Bytes come only from an image that is there.
  const TJson Name =
      Bytes ? Gltf["images"][static_cast<std::size_t>(Index)].value("name", TJson()) : TJson();
  // stem drops folders and the extension: "tex/wood.tga" holding PNG bytes becomes wood.png, and a
  // nameless image 3 becomes image_3.png.
  const std::string Stem =
      Name.is_string() ? fs::path(Name.get<std::string>()).stem().string() : std::string();
  const std::string Wanted =
      (Stem.empty() ? "image_" + std::to_string(Index) : Stem) + (Png ? ".png" : ".jpg");
  // Bytes is read only when one of the signatures matched, which implies that it is set.
  if ((!Png && !Jpeg) || !ImageRefusal(*Bytes, Wanted).empty()) {
    R.Warnings.push_back("kept image " + std::to_string(Index) +
                         " is not a PNG or JPEG image; its layer keeps the name it had");
    return std::string();
  }
  std::string Error;
  std::optional<std::string> Written = Textures.Write(Wanted, *Bytes, NameSeparator, Error);
  if (!Written) {
    R.Status = OutputNotWrittenStatus;
    R.Message = Error;
    return std::nullopt;
  }
  ++R.Counts.Images;
  NameOf[Index] = *Written;
  return Written;
}

bool TKeptModels::NameImages(TDrovanVyrFile& Document, const TJson& Layers) {
  std::size_t Layer = 0;
  for (const auto& M : Document.Models)
    for (const auto& Mat : M->Materials)
      for (const auto& T : Mat->Textures) {
        // Layers runs flat over all models and materials: with 2 and 1 layers in two materials,
        // the second one's layer takes entry 2. The index is not checked here, so the caller must
        // have compared the counts.
        const TJson& Image = Layers[Layer++];
        if (!Image.is_number_integer() || Image.get<long>() < 0) continue;
        const std::optional<std::string> Name = ImageName(Image.get<long>());
        if (!Name) return false;
        if (!Name->empty()) T->FileName = *Name;
      }
  return true;
}

std::size_t LayerCount(const TDrovanVyrFile& Document) {
  std::size_t N = 0;
  for (const auto& M : Document.Models)
    for (const auto& Mat : M->Materials)
      N += Mat->Textures.size();
  return N;
}

} // namespace

bool KeptModels(const std::string& Input, float Scale, bool FlipV, TTextureFolder& Textures,
                TImportResult& R) {
  const std::string Extension = ExtensionOf(Input);
  if (Extension != "gltf" && Extension != "glb") return false;
  std::string File;
  int ReadError = 0;
  // Views into File, which must stay unchanged until the images are out.
  std::string_view Json, Bin;
  if (!ReadWholeFile(Input, File, ReadError) || !SplitGlb(File, Json, Bin)) return false;
  // Parsing without exceptions: broken JSON gives a discarded value, which is no object, so the
  // function returns false without a warning.
  const TJson Gltf = TJson::parse(Json, nullptr, false);
  if (!Gltf.is_object() || !Gltf.contains("extras") || !Gltf["extras"].is_object() ||
      !Gltf["extras"].contains(ExtrasKey))
    return false;
  const TJson& Kept = Gltf["extras"][std::string(ExtrasKey)];
  const auto Ignored = [&](const std::string& Why) {
    R.Warnings.push_back("the Vyr models kept in the glTF are not taken: " + Why +
                         "; the glTF is read as it is");
    return false;
  };
  if (!Kept.is_object() || Kept.value("version", TJson()) != ExtrasVersion ||
      !Kept.value("models", TJson()).is_string() || !Kept.value("layer_images", TJson()).is_array())
    return Ignored("they are not in a form this version knows");
  if (Kept.value("geometry", TJson()) != GeometryCheck(Gltf))
    return Ignored("the glTF's geometry changed since vyr-convert wrote it");
  if (Scale != 1 || FlipV) return Ignored("--scale and --flip-v ask for other values");
  const std::optional<std::string> Text =
      Utf8AsLatin1(Kept["models"].get_ref<const std::string&>());
  if (!Text) return Ignored("their text holds characters that Vyr text cannot");
  TDrovanVyrFile Document;
  try {
    Document.LoadFromBytes(*Text, Input);
  } catch (const std::exception& E) {
    return Ignored(E.what());
  }
  if (!Document.Loaded) return Ignored("their text does not load");
  if (LayerCount(Document) != Kept["layer_images"].size())
    return Ignored("their layers and images do not match");
  TKeptModels Models(Gltf, Bin, Textures, R);
  // True although it failed: R holds the error, and the caller must not go on to read the glTF.
  if (!Models.NameImages(Document, Kept["layer_images"])) return true;
  Count(Document, R.Counts);
  R.Text = WriteVyrText(Document.Models);
  R.Images = Textures.Images();
  return true;
}

} // namespace vyr
