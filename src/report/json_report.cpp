/*
 * Writes a load result and its document as one JSON object, walking down from models to materials,
 * textures, meshes, groups and helpers. One writer is shared by reference through the whole walk,
 * so the order of calls is the order of the text, and each key must be followed by exactly one
 * value before the next key. Two arguments shape the output on the way down: Full adds the
 * indices, vertices and weights, and the image paths tell where each texture was found.
 */
#include "report/json_report.h"

#include "model/model_size.h"
#include "report/json_writer.h"

#include <initializer_list>

namespace vyr {

namespace {

void WriteVector(TJsonWriter& W, const TVector3Ext& V) {
  W.BeginArray(true);
  W.Extended(V.X);
  W.Extended(V.Y);
  W.Extended(V.Z);
  W.EndArray();
}

// Sixteen numbers in one flat array, in the order the matrix stores them, with no nesting by row
// or column.
void WriteMatrix(TJsonWriter& W, const TMatrix4& M) {
  W.BeginArray(true);
  for (const float E : M)
    W.Single(E);
  W.EndArray();
}

// {"width", "height", "depth"}, or null for a box without vertices.
void WriteSize(TJsonWriter& W, const std::optional<TBoxSize>& Size) {
  // The caller has already written the key, so even a missing size must produce a value.
  if (!Size) {
    W.Null();
    return;
  }
  W.BeginObject();
  W.Key("width");
  W.Extended(Size->Width);
  W.Key("height");
  W.Extended(Size->Height);
  W.Key("depth");
  W.Extended(Size->Depth);
  W.EndObject();
}

// The fields of the object being written, each a key and its value in one call.
class TJsonFields {
public:
  // Keeps a reference, so the writer must outlive this object and any copy of it.
  explicit TJsonFields(TJsonWriter& AWriter) : W(AWriter) {}

  void Bool(std::string_view Key, bool V) {
    W.Key(Key);
    W.Bool(V);
  }
  void Int(std::string_view Key, int64_t V) {
    W.Key(Key);
    W.Int(V);
  }
  void UInt(std::string_view Key, uint64_t V) {
    W.Key(Key);
    W.UInt(V);
  }
  void String(std::string_view Key, std::string_view V) {
    W.Key(Key);
    W.String(V);
  }
  void Path(std::string_view Key, std::string_view V) {
    W.Key(Key);
    W.Path(V);
  }
  void Vector(std::string_view Key, const TVector3Ext& V) {
    W.Key(Key);
    WriteVector(W, V);
  }
  void Matrix(std::string_view Key, const TMatrix4& M) {
    W.Key(Key);
    WriteMatrix(W, M);
  }
  // A short list of numbers, on one line.
  void UInts(std::string_view Key, std::initializer_list<uint64_t> Values) {
    W.Key(Key);
    W.BeginArray(true);
    for (const uint64_t V : Values)
      W.UInt(V);
    W.EndArray();
  }
  void Singles(std::string_view Key, std::initializer_list<float> Values) {
    W.Key(Key);
    W.BeginArray(true);
    for (const float V : Values)
      W.Single(V);
    W.EndArray();
  }
  // An array of the objects that Items own, each written by Write(Fields, Object).
  template <typename TItems, typename TWrite>
  void Objects(std::string_view Key, const TItems& Items, TWrite Write) {
    // Each item is dereferenced unchecked, so Items must hold no null pointers. Empty Items still
    // give an array, with nothing in it.
    W.Key(Key);
    W.BeginArray();
    for (const auto& Item : Items)
      Write(*this, *Item);
    W.EndArray();
  }
  // The key alone: the caller writes the value.
  TJsonWriter& Value(std::string_view Key) {
    // Exactly one value must follow through the returned writer, or through Object, before another
    // key is written.
    W.Key(Key);
    return W;
  }

  TJsonWriter& W;
};

// An object: Begin, its fields, End.
template <typename TWrite> void Object(TJsonFields& F, TWrite WriteFields) {
  // Writes a bare value: inside an array it stands by itself, but as a field it needs its key
  // first, as JsonLinkInfo and JsonStop do with Value.
  F.W.BeginObject();
  WriteFields();
  F.W.EndObject();
}

void LayerImageFields(TJsonFields& F, const TDrovanVyrTexture& T, const TImagePaths& Paths) {
  // The size is written whether or not the image was loaded, so a reader should look at "loaded"
  // before relying on it.
  const TLayerImage Image = LayerImageOf(T);
  F.Bool("loaded", Image.Loaded);
  F.Int("width", Image.Width);
  F.Int("height", Image.Height);
  // Where the search found the image; null for a layer without one.
  const auto Found = Paths.find(T.FileName);
  // Both conditions count: a path on record for a layer that did not load is still reported as
  // null.
  if (Image.Loaded && Found != Paths.end())
    F.Path("found_at", Found->second);
  else
    F.Value("found_at").Null();
}

void JsonTexture(TJsonFields& F, const TDrovanVyrTexture& T, const TImagePaths& Paths) {
  Object(F, [&] {
    F.UInt("index", T.Index);
    F.String("file_name", T.FileName);
    F.UInt("mode", CodeOf(T.Mode));
    F.UInt("alpha_mode", T.AlphaMode);
    F.UInts("tex_gen",
            {CodeOf(T.TexGenS), CodeOf(T.TexGenT), CodeOf(T.TexGenR), CodeOf(T.TexGenQ)});
    F.Singles("tex_gen_koef", {T.TexGenKoefS, T.TexGenKoefT, T.TexGenKoefR, T.TexGenKoefQ});
    F.UInts("wrap", {CodeOf(T.WrapU), CodeOf(T.WrapV), CodeOf(T.WrapW)});
    F.Bool("cube_map", T.CubeMap);
    F.Bool("mipmap", T.Mipmap);
    F.Bool("mutable", T.Mutable);
    F.UInt("min_filter", T.MinFilter);
    F.UInt("mag_filter", T.MagFilter);
    LayerImageFields(F, T, Paths);
  });
}

void JsonMaterial(TJsonFields& F, const TDrovanVyrMaterial& M, const TImagePaths& Paths) {
  // Objects passes its callback only the fields and the item, so Paths has to travel in the
  // capture. The lambdas in JsonMesh, JsonModel and WriteJsonReport carry Full and the paths the
  // same way.
  const auto Texture = [&Paths](TJsonFields& G, const TDrovanVyrTexture& Item) {
    JsonTexture(G, Item, Paths);
  };
  Object(F, [&] {
    F.UInt("index", M.Index);
    F.String("name", M.Name);
    F.Vector("diffuse_color", M.DiffuseColor);
    F.Bool("has_alpha", M.HasAlpha);
    F.Objects("textures", M.Textures, Texture);
  });
}

void JsonBonePivot(TJsonFields& F, const TDrovanVyrBonePivot& B) {
  Object(F, [&] {
    F.String("name", B.Name);
    F.Int("mesh_index", B.MeshIndex);
    F.Int("bone_index", B.BoneIndex);
    F.Matrix("pivot", B.Pivot);
  });
}

void JsonLinkInfo(TJsonFields& F, std::string_view Key, const TDrovanVyrLinkInfo* L) {
  // The key is written on both branches, so a reader finds it in every mesh and helper, as null
  // where there is no link.
  if (L == nullptr) {
    F.Value(Key).Null();
    return;
  }
  F.Value(Key);
  Object(F, [&] {
    F.Bool("skin", L->Skin);
    F.Objects("bones", L->BonePivots, JsonBonePivot);
  });
}

void JsonIndices(TJsonWriter& W, const TDrovanVyrGroup& G) {
  W.BeginArray(true);
  for (const uint16_t I : G.Indices)
    W.UInt(I);
  W.EndArray();
}

void JsonGroup(TJsonFields& F, const TDrovanVyrGroup& G, bool Full) {
  Object(F, [&] {
    F.UInt("id", G.Id);
    F.UInt("primitive_type", CodeOf(G.PrimitiveType));
    // Present in both forms of the report, so the short one still tells the size of the group
    // whose indices it leaves out.
    F.UInt("index_count", G.Indices.size());
    if (Full) JsonIndices(F.Value("indices"), G);
  });
}

// Every vertex: its slots, each [count, v0, v1, v2, v3].
void JsonVertices(TJsonWriter& W, const TDrovanVyrMesh& M) {
  W.BeginArray();
  for (std::size_t I = 0; I < M.Vertices.Length(); ++I) {
    W.BeginArray(true);
    // Slots are numbered from 1 and components from 0, hence the different loop bounds.
    for (int S = 1; S <= VertexSlotCount; ++S) {
      W.BeginArray(true);
      // The count comes first and does not shorten the entry: a slot with a count of 2 still lists
      // all its components, and the reader takes the first two as the ones in use.
      W.UInt(M.Vertices.Count(I, S));
      for (int E = 0; E < SlotComponentCount; ++E)
        W.Extended(M.Vertices.Value(I, S, E));
      W.EndArray();
    }
    W.EndArray();
  }
  W.EndArray();
}

// Every vertex: its influences, each [bone_index, weight].
void JsonWeights(TJsonWriter& W, const TDrovanVyrMesh& M) {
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

void JsonFixedVertexAttribs(TJsonWriter& W, const TDrovanVyrMesh& M) {
  W.BeginArray(true);
  for (const uint8_t B : M.FixedVertexAttribs)
    W.UInt(B);
  W.EndArray();
}

void JsonMesh(TJsonFields& F, const TDrovanVyrMesh& M, bool Full) {
  const auto Group = [Full](TJsonFields& G, const TDrovanVyrGroup& Item) {
    JsonGroup(G, Item, Full);
  };
  Object(F, [&] {
    F.String("name", M.Name);
    F.UInt("material_ref", M.MaterialRef);
    F.Bool("has_alpha", M.HasAlpha);
    F.Vector("default_color", M.DefaultColor);
    JsonFixedVertexAttribs(F.Value("fixed_vertex_attribs"), M);
    F.UInt("vertex_count", M.Vertices.Length());
    F.Vector("bounds_min", M.BoundsMin);
    F.Vector("bounds_max", M.BoundsMax);
    F.Objects("groups", M.Groups, Group);
    JsonLinkInfo(F, "link_info", M.LinkInfo.get());
    // Leaves only the lambda: Object still closes the brace, and the short report ends this mesh
    // after "link_info".
    if (!Full) return;
    JsonVertices(F.Value("vertices"), M);
    JsonWeights(F.Value("weights"), M);
  });
}

// null, or [[mesh_index, material_index], ...] in file order.
void JsonMaterialTable(TJsonWriter& W, const TDrovanVyrMaterialTable* Table) {
  if (Table == nullptr) {
    W.Null();
    return;
  }
  // Pairs in an array, not an object keyed by mesh: a mesh index that occurs twice keeps both
  // entries, and the order survives.
  W.BeginArray();
  for (const TDrovanVyrMaterialTableEntry& E : Table->Entries) {
    W.BeginArray(true);
    W.UInt(E.MeshIndex);
    W.UInt(E.MaterialIndex);
    W.EndArray();
  }
  W.EndArray();
}

void JsonHelper(TJsonFields& F, const TDrovanVyrHelper& H) {
  Object(F, [&] {
    F.String("name", H.Name);
    F.Matrix("pivot", H.Pivot);
    JsonLinkInfo(F, "link_info", H.LinkInfo.get());
  });
}

void JsonModel(TJsonFields& F, const TDrovanVyrModel& M, bool Full, const TImagePaths& Paths) {
  // Full goes down through meshes to groups and Paths through materials to textures; neither
  // branch needs the other's argument.
  const auto Mesh = [Full](TJsonFields& G, const TDrovanVyrMesh& Item) { JsonMesh(G, Item, Full); };
  const auto Material = [&Paths](TJsonFields& G, const TDrovanVyrMaterial& Item) {
    JsonMaterial(G, Item, Paths);
  };
  Object(F, [&] {
    F.String("name", M.Name);
    F.String("source_file", M.SourceFile);
    F.Int("export_version", M.ExportVersion);
    F.Vector("center", M.Center);
    F.Vector("bounds_min", M.BoundsMin);
    F.Vector("bounds_max", M.BoundsMax);
    WriteSize(F.Value("size"), ModelSize(M));
    F.Matrix("placement", M.Placement);
    F.Objects("materials", M.Materials, Material);
    JsonMaterialTable(F.Value("material_table"), M.MaterialTable.get());
    F.Objects("meshes", M.Meshes, Mesh);
    F.Objects("helpers", M.Helpers, JsonHelper);
  });
}

// {"start_line", "line", "message"} of the first report.
void JsonStop(TJsonFields& F, const TLoadReport& Stop) {
  F.Value("stop");
  Object(F, [&] {
    F.Int("start_line", Stop.StartLine);
    F.Int("line", Stop.Line);
    F.String("message", Stop.Message);
  });
}

} // namespace

// Everything but the keys tied to one outcome is written for every outcome, so after a stop or an
// error the report still shows whatever the document holds. A reader should look at "outcome"
// first to know which of "reason", "stop" or "error" to expect.
void WriteJsonReport(const std::string& Path, const TLoadResult& Result,
                     const TDrovanVyrFile& Document, const TImagePaths& FoundAt, bool Full,
                     TReportOutput& Out) {
  const auto Model = [Full, &FoundAt](TJsonFields& G, const TDrovanVyrModel& Item) {
    JsonModel(G, Item, Full, FoundAt);
  };
  TJsonWriter W(Out);
  TJsonFields F(W);
  Object(F, [&] {
    F.Path("file", Path);
    F.String("outcome", OutcomeName(Result.Outcome));
    F.Bool("loaded", Document.Loaded);
    F.Path("file_name", Document.FileName);
    if (Result.Outcome == TLoadOutcome::NotOpened) F.String("reason", Result.Reason);
    if (Result.Outcome == TLoadOutcome::Stopped) JsonStop(F, Document.LoadReport);
    if (Result.Outcome == TLoadOutcome::Error) {
      F.String("error", Result.Error);
      // A negative line stands for none and becomes null; 0 is written as a number.
      if (Result.ErrorLine >= 0)
        F.Int("error_line", Result.ErrorLine);
      else
        F.Value("error_line").Null();
    }
    WriteSize(F.Value("size"), DocumentSize(Document));
    F.Objects("models", Document.Models, Model);
  });
  // Appended past the writer, since the newline is not part of the JSON value; it has to come
  // after Object has closed the root.
  Out.Text += '\n';
}

} // namespace vyr
