/*
 * Loads one model file, sorts the way the load ended into an outcome, and renders the outcome and
 * the document's contents as JSON or as an indented tree. LoadForReport comes first: it fills the
 * report that both writers read, and the report only points to the document, so the document has
 * to stay alive until the writing is done. Each writer walks from file to models and on to
 * materials, meshes and helpers, appending to the caller's string. Full adds per-vertex data to
 * both forms, and indices and bone weights to the JSON alone.
 */
#include "tools/vyr_info/document_report.h"

#include "platform/files.h"
#include "tools/vyr_info/json_writer.h"

#include <charconv>
#include <exception>
#include <variant>

namespace vyr {

TFileReport LoadForReport(const std::string& Path, TDrovanVyrFile& Document) {
  TFileReport R;
  R.Path = Path;
  // Set before the load, so that the early return after an exception also leaves a document the
  // writers can dereference.
  R.Document = &Document;
  try {
    Document.LoadFromFile(Path);
  } catch (const std::exception& E) {
    R.Outcome = TLoadOutcome::Error;
    R.Error = E.what();
    return R;
  }
  // The order decides: a document marked as loaded counts as loaded whatever the other fields say,
  // an open error comes before a binary refusal, and Stopped is what remains when none of them
  // applies.
  if (Document.Loaded)
    R.Outcome = TLoadOutcome::Loaded;
  else if (Document.OpenError != 0) {
    R.Outcome = TLoadOutcome::NotOpened;
    R.Reason = SystemErrorText(Document.OpenError);
  } else if (Document.BinaryRefused)
    R.Outcome = TLoadOutcome::Binary;
  else
    R.Outcome = TLoadOutcome::Stopped;
  return R;
}

// NotOpened, Binary and Stopped share status 1. An exception gives the higher 2, so taking the
// maximum over several files keeps the worst result.
int ExitStatusOf(TLoadOutcome Outcome) {
  switch (Outcome) {
  case TLoadOutcome::Loaded:
    return 0;
  case TLoadOutcome::Error:
    return 2;
  default:
    return 1;
  }
}

namespace {

// These names are part of the JSON output, so changing one changes what its readers have to match.
// With no default in the switch, a compiler that checks enum switches can point out an outcome
// without a name.
const char* OutcomeName(TLoadOutcome O) {
  switch (O) {
  case TLoadOutcome::Loaded:
    return "loaded";
  case TLoadOutcome::NotOpened:
    return "not_opened";
  case TLoadOutcome::Binary:
    return "binary";
  case TLoadOutcome::Stopped:
    return "stopped";
  case TLoadOutcome::Error:
    return "error";
  }
  return "";
}

// ---- JSON ----

void JsonVector(TJsonWriter& W, const TVector3Ext& V) {
  W.BeginArray(true);
  W.Extended(V.X);
  W.Extended(V.Y);
  W.Extended(V.Z);
  W.EndArray();
}

// The elements go out as one flat array in storage order, not as nested rows; the translation is
// at positions 12 to 14, counted from 0.
void JsonMatrix(TJsonWriter& W, const TMatrix4& M) {
  W.BeginArray(true);
  for (const float E : M)
    W.Single(E);
  W.EndArray();
}

void JsonTexture(TJsonWriter& W, const TDrovanVyrTexture& T) {
  W.BeginObject();
  W.Key("index");
  W.UInt(T.Index);
  W.Key("file_name");
  W.String(T.FileName);
  W.Key("mode");
  W.UInt(T.Mode);
  W.Key("alpha_mode");
  W.UInt(T.AlphaMode);
  W.Key("tex_gen");
  // The order is S, T, R, Q, the same as for the coefficients below, so the two arrays match by
  // position.
  W.BeginArray(true);
  for (const uint8_t G : {T.TexGenS, T.TexGenT, T.TexGenR, T.TexGenQ})
    W.UInt(G);
  W.EndArray();
  W.Key("tex_gen_koef");
  W.BeginArray(true);
  for (const float K : {T.TexGenKoefS, T.TexGenKoefT, T.TexGenKoefR, T.TexGenKoefQ})
    W.Single(K);
  W.EndArray();
  W.Key("wrap");
  W.BeginArray(true);
  for (const uint8_t C : {T.WrapU, T.WrapV, T.WrapW})
    W.UInt(C);
  W.EndArray();
  W.Key("cube_map");
  W.Bool(T.CubeMap);
  W.Key("mipmap");
  W.Bool(T.Mipmap);
  W.Key("mutable");
  W.Bool(T.Mutable);
  W.Key("min_filter");
  W.UInt(T.MinFilter);
  W.Key("mag_filter");
  W.UInt(T.MagFilter);
  W.Key("loaded");
  // Tells whether the layer holds an image; the size keys follow in either case, so the set of
  // keys does not vary.
  W.Bool(T.Texture.Held());
  W.Key("width");
  W.Int(T.Texture.GetWidth());
  W.Key("height");
  W.Int(T.Texture.GetHeight());
  W.EndObject();
}

void JsonMaterial(TJsonWriter& W, const TDrovanVyrMaterial& M) {
  W.BeginObject();
  W.Key("index");
  W.UInt(M.Index);
  W.Key("name");
  W.String(M.Name);
  W.Key("diffuse_color");
  JsonVector(W, M.DiffuseColor);
  W.Key("has_alpha");
  W.Bool(M.HasAlpha);
  W.Key("textures");
  W.BeginArray();
  for (const auto& T : M.Textures)
    JsonTexture(W, *T);
  W.EndArray();
  W.EndObject();
}

void JsonLinkInfo(TJsonWriter& W, const TDrovanVyrLinkInfo* L) {
  // A missing link info becomes null, which a reader can tell from a link info whose bone list is
  // empty.
  if (L == nullptr) {
    W.Null();
    return;
  }
  W.BeginObject();
  W.Key("skin");
  W.Bool(L->Skin);
  W.Key("bones");
  W.BeginArray();
  for (const auto& B : L->BonePivots) {
    W.BeginObject();
    W.Key("name");
    W.String(B->Name);
    W.Key("mesh_index");
    W.Int(B->MeshIndex);
    W.Key("bone_index");
    W.Int(B->BoneIndex);
    W.Key("pivot");
    JsonMatrix(W, B->Pivot);
    W.EndObject();
  }
  W.EndArray();
  W.EndObject();
}

void JsonGroup(TJsonWriter& W, const TDrovanVyrGroup& G, bool Full) {
  W.BeginObject();
  W.Key("id");
  W.UInt(G.Id);
  W.Key("primitive_type");
  W.UInt(G.PrimitiveType);
  // The count is written with or without Full, so the short report still shows the size of the
  // group.
  W.Key("index_count");
  W.UInt(G.Indices.size());
  if (Full) {
    W.Key("indices");
    W.BeginArray(true);
    for (const uint16_t I : G.Indices)
      W.UInt(I);
    W.EndArray();
  }
  W.EndObject();
}

void JsonMesh(TJsonWriter& W, const TDrovanVyrMesh& M, bool Full) {
  W.BeginObject();
  W.Key("name");
  W.String(M.Name);
  W.Key("material_ref");
  W.UInt(M.MaterialRef);
  W.Key("has_alpha");
  W.Bool(M.HasAlpha);
  W.Key("default_color");
  JsonVector(W, M.DefaultColor);
  W.Key("fixed_vertex_attribs");
  W.BeginArray(true);
  for (const uint8_t B : M.FixedVertexAttribs)
    W.UInt(B);
  W.EndArray();
  W.Key("vertex_count");
  W.UInt(M.Vertices.Length());
  W.Key("bounds_min");
  JsonVector(W, M.BoundsMin);
  W.Key("bounds_max");
  JsonVector(W, M.BoundsMax);
  W.Key("groups");
  W.BeginArray();
  for (const auto& G : M.Groups)
    JsonGroup(W, *G, Full);
  W.EndArray();
  W.Key("link_info");
  JsonLinkInfo(W, M.LinkInfo.get());
  if (Full) {
    W.Key("vertices");
    W.BeginArray();
    for (std::size_t I = 0; I < M.Vertices.Length(); ++I) {
      W.BeginArray(true);
      // Slots are numbered from 1, vertices and components from 0. Each slot becomes an array of
      // its count followed by all SlotComponentCount values, whatever the count is, so its length
      // is fixed.
      for (int S = 1; S <= VertexSlotCount; ++S) {
        W.BeginArray(true);
        W.UInt(M.Vertices.Count(I, S));
        for (int E = 0; E < SlotComponentCount; ++E)
          W.Extended(M.Vertices.Value(I, S, E));
        W.EndArray();
      }
      W.EndArray();
    }
    W.EndArray();
    W.Key("weights");
    W.BeginArray();
    for (std::size_t I = 0; I < M.Vertices.Length(); ++I) {
      W.BeginArray(true);
      for (const TDrovanVyrBoneWeight& B : M.Vertices.Weights(I).Influences) {
        W.BeginArray(true);
        W.Int(B.BoneIndex);
        W.Single(B.Weight);
        W.EndArray();
      }
      W.EndArray();
    }
    W.EndArray();
  }
  W.EndObject();
}

void JsonModel(TJsonWriter& W, const TDrovanVyrModel& M, bool Full) {
  W.BeginObject();
  W.Key("name");
  W.String(M.Name);
  W.Key("source_file");
  W.String(M.SourceFile);
  W.Key("export_version");
  W.Int(M.ExportVersion);
  W.Key("center");
  JsonVector(W, M.Center);
  W.Key("bounds_min");
  JsonVector(W, M.BoundsMin);
  W.Key("bounds_max");
  JsonVector(W, M.BoundsMax);
  W.Key("placement");
  JsonMatrix(W, M.Placement);
  W.Key("materials");
  W.BeginArray();
  for (const auto& Mat : M.Materials)
    JsonMaterial(W, *Mat);
  W.EndArray();
  W.Key("material_table");
  // As with link info, null means there is no table and an empty array means a table without
  // entries.
  if (M.MaterialTable == nullptr) {
    W.Null();
  } else {
    W.BeginArray();
    for (const TDrovanVyrMaterialTableEntry& E : M.MaterialTable->Entries) {
      W.BeginArray(true);
      W.UInt(E.MeshIndex);
      W.UInt(E.MaterialIndex);
      W.EndArray();
    }
    W.EndArray();
  }
  W.Key("meshes");
  W.BeginArray();
  for (const auto& Mesh : M.Meshes)
    JsonMesh(W, *Mesh, Full);
  W.EndArray();
  W.Key("helpers");
  W.BeginArray();
  for (const auto& H : M.Helpers) {
    W.BeginObject();
    W.Key("name");
    W.String(H->Name);
    W.Key("pivot");
    JsonMatrix(W, H->Pivot);
    W.Key("link_info");
    JsonLinkInfo(W, H->LinkInfo.get());
    W.EndObject();
  }
  W.EndArray();
  W.EndObject();
}

// ---- tree ----

// Appends pieces; chains of std::string operator+ trip a false -Wrestrict in GCC 12.
template <typename... T> std::string Cat(const T&... Pieces) {
  // The fold appends the pieces from left to right. Each must convert to std::string_view, so
  // numbers pass through Num first; temporaries such as Num's result live until the call has
  // returned.
  std::string S;
  (S.append(std::string_view(Pieces)), ...);
  return S;
}

// Ten significant digits without trailing zeros, whatever the locale: 2.5 gives "2.5", a third
// gives "0.3333333333" and 1e10 gives "1e+10". Sign, digits, point and exponent stay far below 64
// characters.
std::string Num(long double V) {
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::general, 10);
  return std::string(Buf, R.ptr);
}

// Callers cast unsigned fields to std::size_t to select this overload. Where std::size_t is wider
// than unsigned int, an unsigned int argument would be ambiguous between the three overloads.
std::string Num(std::size_t V) {
  return std::to_string(V);
}
std::string Num(int32_t V) {
  return std::to_string(V);
}

std::string Vec(const TVector3Ext& V) {
  return Cat("(", Num(V.X), ", ", Num(V.Y), ", ", Num(V.Z), ")");
}

// Names are bytes of the file: shown as Latin-1 characters, control bytes as \xNN.
std::string Quoted(std::string_view S) {
  std::string R = "\"";
  for (const char C : S) {
    // Plain char may be signed, in which case a byte such as 0xE9 would be negative, pass the test
    // for control bytes and index Hex wrongly.
    const unsigned char B = static_cast<unsigned char>(C);
    if (B < 0x20) {
      static const char Hex[] = "0123456789abcdef";
      R += "\\x";
      R += Hex[B >> 4];
      R += Hex[B & 15];
    } else if (B < 0x80) {
      R += C;
    } else {
      // Two UTF-8 bytes encode 0x80 to 0xFF: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
      R += static_cast<char>(0xC0 | (B >> 6));
      R += static_cast<char>(0x80 | (B & 0x3F));
    }
  }
  return R + "\"";
}

// Shows only where the matrix places its origin; rotation and scale are left to the JSON report,
// which writes every element.
std::string Translation(const TMatrix4& M) {
  return Vec({M[12], M[13], M[14]});
}

// Two spaces per level. Depth must not be negative, since the cast would turn it into a huge
// count.
void Line(std::string& Out, int Depth, std::string_view Text) {
  Out.append(2 * static_cast<std::size_t>(Depth), ' ');
  Out.append(Text);
  Out += '\n';
}

void TreeLinkInfo(std::string& Out, int Depth, const TDrovanVyrLinkInfo& L) {
  Line(Out, Depth,
       Cat("link info", L.Skin ? " (skin)" : "", ", ", Num(L.BonePivots.size()), " bones"));
  for (std::size_t I = 0; I < L.BonePivots.size(); ++I) {
    const TDrovanVyrBonePivot& B = *L.BonePivots[I];
    std::string S = Cat("bone ", Num(I), " ", Quoted(B.Name), " at ", Translation(B.Pivot));
    // A negative mesh index leaves out the mesh and bone numbers here, while the JSON report
    // writes both as they are.
    if (B.MeshIndex >= 0) S += Cat(", mesh ", Num(B.MeshIndex), " bone ", Num(B.BoneIndex));
    Line(Out, Depth + 1, S);
  }
}

// Position is the mesh's place in the model's list, counted from 0.
void TreeMesh(std::string& Out, int Depth, std::size_t Position, const TDrovanVyrMesh& M,
              bool Full) {
  Line(Out, Depth,
       Cat("mesh ", Num(Position), " ", Quoted(M.Name), ": ", Num(M.Vertices.Length()),
           " vertices, ", Num(M.Groups.size()), " groups, material ",
           Num(static_cast<std::size_t>(M.MaterialRef)), M.HasAlpha ? ", blended" : ""));
  Line(Out, Depth + 1, Cat("bounds ", Vec(M.BoundsMin), " to ", Vec(M.BoundsMax)));
  // Indexed by the group's primitive type; the test below keeps a type of 3 or more from reading
  // past the end and shows "?" instead.
  static const char* const Kinds[] = {"list", "strip", "fan"};
  for (const auto& G : M.Groups)
    Line(Out, Depth + 1,
         Cat("group ", Num(static_cast<std::size_t>(G->Id)), " ",
             G->PrimitiveType < 3 ? Kinds[G->PrimitiveType] : "?", ", ", Num(G->Indices.size()),
             " indices"));
  if (M.LinkInfo) TreeLinkInfo(Out, Depth + 1, *M.LinkInfo);
  if (!Full) return;
  for (std::size_t I = 0; I < M.Vertices.Length(); ++I) {
    // Slot 1 is printed as the position, slot 2 as the texture coordinates and slot 3 as the
    // normal. Of slot 2 only the first two components are shown; the other slots appear only in
    // the full JSON.
    long double P[3], T[3], N[3];
    M.Vertices.Read3(I, 1, P);
    M.Vertices.Read3(I, 2, T);
    M.Vertices.Read3(I, 3, N);
    Line(Out, Depth + 1,
         Cat("vertex ", Num(I), " ", Vec({P[0], P[1], P[2]}), " uv (", Num(T[0]), ", ", Num(T[1]),
             ") normal ", Vec({N[0], N[1], N[2]})));
  }
}

void TreeModel(std::string& Out, std::size_t Position, const TDrovanVyrModel& M, bool Full) {
  // The file's own line stands at depth 0, so a model starts at 1, its parts at 2, and texture
  // layers and mesh details at 3.
  Line(Out, 1,
       Cat("model ", Num(Position), " ", Quoted(M.Name), ", source ", Quoted(M.SourceFile),
           ", export version ", Num(M.ExportVersion)));
  Line(Out, 2, Cat("center ", Vec(M.Center), ", placed at ", Translation(M.Placement)));
  Line(Out, 2, Cat("bounds ", Vec(M.BoundsMin), " to ", Vec(M.BoundsMax)));
  for (std::size_t I = 0; I < M.Materials.size(); ++I) {
    const TDrovanVyrMaterial& Mat = *M.Materials[I];
    // Prints both the place in the list and the material's own Index, as the two need not agree.
    Line(Out, 2,
         Cat("material ", Num(I), " ", Quoted(Mat.Name), " number ",
             Num(static_cast<std::size_t>(Mat.Index)), ", diffuse ", Vec(Mat.DiffuseColor),
             Mat.HasAlpha ? ", blended" : ""));
    for (std::size_t K = 0; K < Mat.Textures.size(); ++K) {
      const TDrovanVyrTexture& T = *Mat.Textures[K];
      const std::string Image =
          T.Texture.Held() ? Cat(", ", Num(T.Texture.GetWidth()), "x", Num(T.Texture.GetHeight()))
                           : std::string(", image not loaded");
      Line(Out, 3,
           Cat("layer ", Num(K), " ", Quoted(T.FileName), " mode ",
               Num(static_cast<std::size_t>(T.Mode)), T.AlphaMode ? ", alpha" : "", Image));
    }
  }
  if (M.MaterialTable) {
    // All entries share one line as mesh->material pairs, so mesh 3 with material 1 reads " 3->1".
    std::string S = "material table:";
    for (const TDrovanVyrMaterialTableEntry& E : M.MaterialTable->Entries)
      S += Cat(" ", Num(static_cast<std::size_t>(E.MeshIndex)), "->",
               Num(static_cast<std::size_t>(E.MaterialIndex)));
    Line(Out, 2, S);
  }
  for (std::size_t I = 0; I < M.Meshes.size(); ++I)
    TreeMesh(Out, 2, I, *M.Meshes[I], Full);
  for (std::size_t I = 0; I < M.Helpers.size(); ++I) {
    const TDrovanVyrHelper& H = *M.Helpers[I];
    Line(Out, 2, Cat("helper ", Num(I), " ", Quoted(H.Name), " at ", Translation(H.Pivot)));
    if (H.LinkInfo) TreeLinkInfo(Out, 3, *H.LinkInfo);
  }
}

} // namespace

void WriteJsonReport(const TFileReport& Report, bool Full, std::string& Out) {
  // Report.Document is null by default, so the report must have been given a document before
  // either writer is called.
  const TDrovanVyrFile& D = *Report.Document;
  TJsonWriter W(Out);
  W.BeginObject();
  W.Key("file");
  W.Path(Report.Path);
  W.Key("outcome");
  W.String(OutcomeName(Report.Outcome));
  W.Key("loaded");
  W.Bool(D.Loaded);
  W.Key("file_name");
  W.Path(D.FileName);
  if (Report.Outcome == TLoadOutcome::NotOpened) {
    W.Key("reason");
    W.String(Report.Reason);
  }
  if (Report.Outcome == TLoadOutcome::Stopped) {
    W.Key("stop");
    W.BeginObject();
    W.Key("start_line");
    W.Int(D.LoadReport.StartLine);
    W.Key("line");
    W.Int(D.LoadReport.Line);
    W.Key("message");
    W.String(D.LoadReport.Message);
    W.EndObject();
  }
  if (Report.Outcome == TLoadOutcome::Error) {
    W.Key("error");
    W.String(Report.Error);
  }
  // Written for every outcome, so a stopped or failed load still lists the models the document
  // holds.
  W.Key("models");
  W.BeginArray();
  for (const auto& M : D.Models)
    JsonModel(W, *M, Full);
  W.EndArray();
  W.EndObject();
  Out += '\n';
}

void WriteTreeReport(const TFileReport& Report, bool Full, std::string& Out) {
  const TDrovanVyrFile& D = *Report.Document;
  const TLoadReport& Stop = D.LoadReport;
  // Each case gives the text that follows the path in the first line, with the reason where the
  // outcome has one.
  std::string How;
  switch (Report.Outcome) {
  case TLoadOutcome::Loaded:
    How = "loaded";
    break;
  case TLoadOutcome::NotOpened:
    How = Cat("not opened: ", Report.Reason);
    break;
  case TLoadOutcome::Binary:
    How = "not read: a binary model file";
    break;
  case TLoadOutcome::Stopped:
    // Lines counted from 1, as editors show them.
    How = Cat("stopped: ", Stop.Message, " (block opened at line ", Num(Stop.StartLine + 1),
              ", reader stopped at line ", Num(Stop.Line + 1), ")");
    break;
  case TLoadOutcome::Error:
    How = Cat("error: ", Report.Error);
    break;
  }
  // Only a count of exactly one takes the singular; none gives "0 models".
  Out += Cat(Report.Path, ": ", How, ", ", Num(D.Models.size()),
             D.Models.size() == 1 ? " model\n" : " models\n");
  for (std::size_t I = 0; I < D.Models.size(); ++I)
    TreeModel(Out, I, *D.Models[I], Full);
}

} // namespace vyr
