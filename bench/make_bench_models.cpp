// Writes the benchmark geometry, a textured torus in tiles of Side x Side vertices, both as a
// model file and as Wavefront OBJ (with its .mtl), from the same numbers printed the same way.
//
//   make_bench_models TILES_U TILES_V SIDE MODEL_TEXTURE OBJ_TEXTURE OUT_BASE
//
// gives OUT_BASE.txt, OUT_BASE.obj and OUT_BASE.mtl. Each tile is one mesh (one OBJ object) with
// its own vertices and a triangle list over its grid. The model file names its image relative to
// the viewer's folder, as the format has it (MODEL_TEXTURE); the .mtl by OBJ_TEXTURE.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double MajorRadius = 30;
constexpr double MinorRadius = 10;

struct TVertex {
  double P[3], T[2], N[3];
};

// Fixed-point text with four decimals: the same digits in both files, and quick to make for
// millions of numbers.
void PutFixed(std::string& Out, double V) {
  long long Units = std::llround(V * 10000);
  if (Units < 0) {
    Out += '-';
    Units = -Units;
  }
  char Digits[24];
  int N = 0;
  long long Whole = Units / 10000;
  do {
    Digits[N++] = static_cast<char>('0' + Whole % 10);
    Whole /= 10;
  } while (Whole != 0);
  while (N > 0)
    Out += Digits[--N];
  const long long Fraction = Units % 10000;
  Out += '.';
  Out += static_cast<char>('0' + Fraction / 1000);
  Out += static_cast<char>('0' + Fraction / 100 % 10);
  Out += static_cast<char>('0' + Fraction / 10 % 10);
  Out += static_cast<char>('0' + Fraction % 10);
}

void PutInt(std::string& Out, long long V) {
  Out += std::to_string(V);
}

// The point at angles A (around the main axis, Z) and B (around the tube).
TVertex TorusVertex(double A, double B, double U, double V) {
  const double Ring = MajorRadius + MinorRadius * std::cos(B);
  TVertex R{};
  R.P[0] = Ring * std::cos(A);
  R.P[1] = Ring * std::sin(A);
  R.P[2] = MinorRadius * std::sin(B);
  R.N[0] = std::cos(B) * std::cos(A);
  R.N[1] = std::cos(B) * std::sin(A);
  R.N[2] = std::sin(B);
  R.T[0] = U;
  R.T[1] = V;
  return R;
}

std::vector<TVertex> TileVertices(int TilesU, int TilesV, int Tu, int Tv, int Side) {
  std::vector<TVertex> Out;
  Out.reserve(static_cast<std::size_t>(Side) * Side);
  for (int J = 0; J < Side; ++J)
    for (int I = 0; I < Side; ++I) {
      const double U = (Tu + static_cast<double>(I) / (Side - 1)) / TilesU;
      const double V = (Tv + static_cast<double>(J) / (Side - 1)) / TilesV;
      // Four turns of the texture around the ring, two around the tube.
      Out.push_back(TorusVertex(2 * Pi * U, 2 * Pi * V, 4 * U, 2 * V));
    }
  return Out;
}

// Triangles of the tile's grid, counter-clockwise seen from outside, as vertex numbers.
std::vector<int> TileTriangles(int Side) {
  std::vector<int> Out;
  Out.reserve(static_cast<std::size_t>(Side - 1) * (Side - 1) * 6);
  for (int J = 0; J + 1 < Side; ++J)
    for (int I = 0; I + 1 < Side; ++I) {
      const int A = J * Side + I, B = A + 1, C = A + Side, D = C + 1;
      for (const int K : {A, B, D, A, D, C})
        Out.push_back(K);
    }
  return Out;
}

class TOutput {
public:
  explicit TOutput(const std::string& Path) : File(std::fopen(Path.c_str(), "wb")) {
    if (File == nullptr) {
      std::perror(Path.c_str());
      std::exit(1);
    }
  }
  ~TOutput() {
    Flush();
    std::fclose(File);
  }
  std::string& Text() { return Buffer; }
  void FlushIfFull() {
    if (Buffer.size() > (1u << 22)) Flush();
  }

private:
  void Flush() {
    std::fwrite(Buffer.data(), 1, Buffer.size(), File);
    Buffer.clear();
  }
  std::FILE* File;
  std::string Buffer;
};

} // namespace

int main(int Argc, char** Argv) {
  if (Argc != 7) {
    std::fprintf(
        stderr,
        "usage: make_bench_models TILES_U TILES_V SIDE MODEL_TEXTURE OBJ_TEXTURE OUT_BASE\n");
    return 64;
  }
  const int TilesU = std::atoi(Argv[1]), TilesV = std::atoi(Argv[2]), Side = std::atoi(Argv[3]);
  const std::string Texture = Argv[4], ObjTexture = Argv[5], Base = Argv[6];
  if (TilesU < 1 || TilesV < 1 || Side < 2 || Side > 256) {
    std::fprintf(stderr, "make_bench_models: tiles at least 1, side 2 to 256\n");
    return 64;
  }
  const std::vector<int> Triangles = TileTriangles(Side);
  const int PerTile = Side * Side;

  {
    TOutput Mtl(Base + ".mtl");
    Mtl.Text() += "newmtl Torus\nKd 1 1 1\nmap_Kd " + ObjTexture + "\n";
  }

  TOutput Vyr(Base + ".txt");
  TOutput Obj(Base + ".obj");
  std::string ModelTexture = Texture;
  for (char& C : ModelTexture)
    if (C == '/') C = '\\';
  std::string& V = Vyr.Text();
  V += "#!TXT#MODEL#\nMODEL \"Torus\"\nexport_version 4\nMATERIAL_LIST\nmaterial 1 \"Torus\"\n"
       "DIFFUSE_COLOR 1 1 1\ntexture 0\nFILE \"" +
       ModelTexture +
       "\"\nWRAP U_WRAP V_WRAP\nMODE MODULATE\nEND_OF_TEXTURE\nEND_OF_MATERIAL\n"
       "END_OF_MATERIAL_LIST\n";
  std::string& O = Obj.Text();
  const std::string MtlName = Base.substr(Base.find_last_of('/') + 1) + ".mtl";
  O += "mtllib " + MtlName + "\n";

  long long FirstVertex = 1; // OBJ numbers vertices from 1 across the whole file
  for (int Tv = 0; Tv < TilesV; ++Tv)
    for (int Tu = 0; Tu < TilesU; ++Tu) {
      const std::vector<TVertex> Vertices = TileVertices(TilesU, TilesV, Tu, Tv, Side);
      const std::string Name = "Tile" + std::to_string(Tv * TilesU + Tu);
      V += "MESH \"" + Name + "\"\nmaterial_ref 0\nFIXED_VERTEX_ATTRIBS 3 3 2 3\nverts ";
      PutInt(V, PerTile);
      V += '\n';
      O += "o " + Name + "\nusemtl Torus\n";
      for (const TVertex& X : Vertices) {
        for (int K = 0; K < 3; ++K) {
          PutFixed(V, X.P[K]);
          V += ' ';
        }
        PutFixed(V, X.T[0]);
        V += ' ';
        PutFixed(V, X.T[1]);
        for (int K = 0; K < 3; ++K) {
          V += ' ';
          PutFixed(V, X.N[K]);
        }
        V += '\n';
        O += "v ";
        for (int K = 0; K < 3; ++K) {
          PutFixed(O, X.P[K]);
          O += K < 2 ? ' ' : '\n';
        }
        Vyr.FlushIfFull();
        Obj.FlushIfFull();
      }
      for (const TVertex& X : Vertices) {
        O += "vt ";
        PutFixed(O, X.T[0]);
        O += ' ';
        PutFixed(O, X.T[1]);
        O += '\n';
        Obj.FlushIfFull();
      }
      for (const TVertex& X : Vertices) {
        O += "vn ";
        for (int K = 0; K < 3; ++K) {
          PutFixed(O, X.N[K]);
          O += K < 2 ? ' ' : '\n';
        }
        Obj.FlushIfFull();
      }
      V += "PRIMITIVE_GEOMETRY_GROUPS\nGROUP 0 TYPE_LIST\nINDICES ";
      PutInt(V, static_cast<long long>(Triangles.size()));
      V += '\n';
      for (std::size_t K = 0; K < Triangles.size(); K += 3) {
        PutInt(V, Triangles[K]);
        V += ' ';
        PutInt(V, Triangles[K + 1]);
        V += ' ';
        PutInt(V, Triangles[K + 2]);
        V += '\n';
        O += 'f';
        for (int C = 0; C < 3; ++C) {
          const std::string N = std::to_string(FirstVertex + Triangles[K + C]);
          O += ' ' + N + '/' + N + '/' + N;
        }
        O += '\n';
        Vyr.FlushIfFull();
        Obj.FlushIfFull();
      }
      V += "END_OF_GROUP\nEND_OF_MESH\n";
      FirstVertex += PerTile;
    }
  V += "END_OF_MODEL\n";
  return 0;
}
