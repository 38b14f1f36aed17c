/*
 * Exercises the texture registry and its textures against a GL that records calls as text, so the
 * tests can compare exact call sequences without a graphics context. A request yields a texture
 * tied to a slot in Items. Shared requests for one name raise that slot's count, private ones take
 * a slot of their own, and the release that brings the count to zero destroys the texture but
 * leaves the slot for reuse. GL names appear only at upload, so tests that expect a deletion
 * upload first and clear the recording before the step they examine.
 */
#include "gl_support/gl_recording.h"
#include "platform/ascii_text.h"
#include "render/texture_system.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TCalls = std::vector<std::string>;

// Each test has its own registry over a recording GL.
class TextureSystemTest : public testing::Test {
protected:
  void SetUp() override { SetGL(&Recording); }
  // The registry is a member and is destroyed after this call, when the recording is no longer
  // installed. Tests therefore release the textures they took from it before they end.
  void TearDown() override { SetGL(nullptr); }

  // The smallest upload that gives a texture a GL name: one pixel of three bytes. Without it a
  // later release has nothing to delete and records no call.
  static void UploadPixel(TOGL_Texture& Texture) {
    const uint8_t Pixel[3] = {1, 2, 3};
    Texture.UploadImage(1, 1, GL_BGR_EXT, GL_RGB, Pixel, GL_TEXTURE_2D);
  }

  TRecordingGL Recording;
  TOGL_TextureSystem Registry;
};

TEST_F(TextureSystemTest, SharedRequestsCountAndTheLastReleaseDeletesTheTexture) {
  TOGL_Texture* First = Registry.GetTexture("maps\\wood.bmp", false);
  TOGL_Texture* Second = Registry.GetTexture("maps\\wood.bmp", false);
  ASSERT_EQ(First, Second);
  ASSERT_EQ(Registry.Items.size(), 1u);
  EXPECT_EQ(Registry.Items[0].RefCount, 2u);
  EXPECT_EQ(Registry.Items[0].Name, "maps\\wood.bmp");
  EXPECT_TRUE(Recording.Calls().empty()) << "asking makes no GL call";

  UploadPixel(*First);
  // Drops the upload's calls, so the checks below see only what the releases do.
  Recording.ClearCalls();
  Registry.ReleaseTexture(First);
  EXPECT_EQ(Registry.Items[0].RefCount, 1u);
  EXPECT_EQ(Registry.Items[0].Texture.get(), Second);
  EXPECT_TRUE(Recording.Calls().empty());

  Registry.ReleaseTexture(Second);
  EXPECT_EQ(Registry.Items[0].RefCount, 0u);
  EXPECT_EQ(Registry.Items[0].Texture, nullptr);
  EXPECT_EQ(Recording.Calls(), TCalls{"glDeleteTextures(1, 1)"});
  // The slot still carries its name, so a lookup must not go by Name alone: a slot counts as live
  // only while it has a Texture.
  EXPECT_EQ(Registry.FindByName("maps\\wood.bmp"), -1) << "a freed slot is not found";
  EXPECT_EQ(Registry.Items[0].Name, "maps\\wood.bmp") << "a freed slot keeps its name";
}

// The GL name is generated by the first upload, not by GetTexture, so here there is none to
// delete.
TEST_F(TextureSystemTest, ANeverUploadedTextureIsReleasedWithoutGL) {
  Registry.ReleaseTexture(Registry.GetTexture("a.tga", false));
  EXPECT_EQ(Registry.Items[0].Texture, nullptr);
  EXPECT_TRUE(Recording.Calls().empty());
}

// Held is requested first, so its spelling is the one the slot must store. Shared says whether
// Asked must then land on the same texture.
struct TNamePair {
  const char* Held;
  const char* Asked;
  bool Shared;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the failing
// pair as text instead of raw bytes.
void PrintTo(const TNamePair& Pair, std::ostream* Out) {
  *Out << '"' << Pair.Held << "\" and \"" << Pair.Asked << '"';
}

class TextureNameTest : public TextureSystemTest, public testing::WithParamInterface<TNamePair> {};

TEST_P(TextureNameTest, SharesOnlyNamesEqualIgnoringAsciiCase) {
  const TNamePair& Case = GetParam();
  TOGL_Texture* Held = Registry.GetTexture(Case.Held, false);
  TOGL_Texture* Asked = Registry.GetTexture(Case.Asked, false);
  EXPECT_EQ(Held == Asked, Case.Shared);
  EXPECT_EQ(Registry.Items.size(), Case.Shared ? 1u : 2u);
  EXPECT_EQ(Registry.Items[0].Name, Case.Held) << "the first spelling stays the key";
  // For a shared pair the two releases take one slot from 2 to 0; otherwise each frees its own
  // slot.
  Registry.ReleaseTexture(Held);
  Registry.ReleaseTexture(Asked);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TextureNameTest,
    testing::Values(TNamePair{"textures\\hull.tga", "textures\\hull.tga", true},
                    TNamePair{"textures\\hull.tga", "TEXTURES\\Hull.TGA", true},
                    TNamePair{"Az@[`{", "aZ@[`{", true},
                    // Neighbours of the letters and bytes above 127 keep their case.
                    TNamePair{"@[", "`{", false}, TNamePair{"\xC9.tga", "\xE9.tga", false},
                    TNamePair{"textures\\hull.tga", "textures/hull.tga", false},
                    TNamePair{"textures\\hull.tga", "textures\\\\hull.tga", false},
                    TNamePair{"textures\\hull.tga", ".\\textures\\hull.tga", false},
                    TNamePair{"hull.tga", "hull.tga ", false}));

TEST_F(TextureSystemTest, PrivateRequestsAlwaysGetTheirOwnSlotAndAreNeverFound) {
  TOGL_Texture* Shared = Registry.GetTexture("Blank", false);
  TOGL_Texture* Private = Registry.GetTexture("Blank", true);
  TOGL_Texture* OtherPrivate = Registry.GetTexture("blank", true);
  EXPECT_NE(Private, Shared);
  EXPECT_NE(OtherPrivate, Private);
  // Two private slots hold the same name by now, yet the lookup must reach slot 0 and raise only
  // its count, from 1 to 2.
  EXPECT_EQ(Registry.GetTexture("BLANK", false), Shared);
  EXPECT_EQ(Registry.Items[0].RefCount, 2u);
  EXPECT_EQ(Registry.Items[1].RefCount, 1u);
  EXPECT_TRUE(Registry.Items[1].Unique);

  // Two shared requests were made, so two releases are needed before slot 0 is free.
  Registry.ReleaseTexture(Shared);
  Registry.ReleaseTexture(Shared);
  EXPECT_EQ(Registry.FindByName("blank"), -1) << "only private slots are left";
  TOGL_Texture* NewShared = Registry.GetTexture("blank", false);
  EXPECT_NE(NewShared, Private);
  EXPECT_NE(NewShared, OtherPrivate);
  EXPECT_EQ(NewShared->GetIndex(), 0u);
  EXPECT_FALSE(Registry.Items[0].Unique);

  for (TOGL_Texture* Texture : {NewShared, Private, OtherPrivate})
    Registry.ReleaseTexture(Texture);
}

TEST_F(TextureSystemTest, NewTexturesTakeTheLowestFreeSlotBeforeTheTableGrows) {
  std::vector<TOGL_Texture*> Held;
  for (const char* Name : {"a", "b", "c", "d"})
    Held.push_back(Registry.GetTexture(Name, false));
  for (uint32_t I = 0; I < Held.size(); ++I)
    EXPECT_EQ(Held[I]->GetIndex(), I);
  // Slot 2 is freed before slot 1, yet 1 must be handed out first: the choice goes by index, not
  // by order of release.
  Registry.ReleaseTexture(Held[2]);
  Registry.ReleaseTexture(Held[1]);
  EXPECT_EQ(Registry.FindFreeSlot(), 1);

  TOGL_Texture* E = Registry.GetTexture("e", true);
  TOGL_Texture* F = Registry.GetTexture("f", false);
  EXPECT_EQ(E->GetIndex(), 1u);
  EXPECT_EQ(F->GetIndex(), 2u);
  EXPECT_EQ(Registry.Items.size(), 4u);
  EXPECT_EQ(Registry.Items[2].Name, "f");
  // With no free slot left the answer is -1, and the next request has to append slot 4.
  EXPECT_EQ(Registry.FindFreeSlot(), -1);

  TOGL_Texture* G = Registry.GetTexture("g", false);
  EXPECT_EQ(G->GetIndex(), 4u);
  EXPECT_EQ(Registry.Items.size(), 5u);
  // Growing the table may move its items, but each owns its texture through a pointer, so pointers
  // held by callers stay valid.
  EXPECT_EQ(Held[0]->GetIndex(), 0u) << "textures already handed out stay where they are";

  for (TOGL_Texture* Texture : {Held[0], Held[3], E, F, G})
    Registry.ReleaseTexture(Texture);
  EXPECT_EQ(Registry.Items.size(), 5u) << "the table never shrinks";
}

TEST_F(TextureSystemTest, HoldTextureCountsOneMoreHolderOfALiveSlotOnly) {
  TOGL_Texture* Texture = Registry.GetTexture("a", false);
  Registry.HoldTexture(0);
  EXPECT_EQ(Registry.Items[0].RefCount, 2u);
  Registry.ReleaseTexture(Texture);
  Registry.ReleaseTexture(Texture);
  EXPECT_EQ(Registry.Items[0].Texture, nullptr);
  // Slot 0 exists but is free, and 7 lies past the end of the one-slot table. Neither call may
  // change a count: a free slot with a raised count would no longer qualify for reuse.
  Registry.HoldTexture(0);
  Registry.HoldTexture(7);
  EXPECT_EQ(Registry.Items[0].RefCount, 0u);
  EXPECT_EQ(Registry.FindFreeSlot(), 0);
}

// Many names taken and released in a scrambled order, checked step by step against a plain walk
// over the slots: the name index and the free slots never drift from the table.
TEST_F(TextureSystemTest, IndexesAgreeWithTheSlotsThroughChurn) {
  const auto WalkByName = [&](const std::string& Name) {
    for (std::size_t I = 0; I < Registry.Items.size(); ++I) {
      const TTSItem& Item = Registry.Items[I];
      // At most one live shared slot exists per name, ignoring case, so the first match is the
      // only one. Private and freed slots are passed over.
      if (Item.Texture && !Item.Unique && AsciiLowerCase(Item.Name) == AsciiLowerCase(Name))
        return static_cast<int32_t>(I);
    }
    return -1;
  };
  const auto WalkFree = [&] {
    for (std::size_t I = 0; I < Registry.Items.size(); ++I)
      if (!Registry.Items[I].Texture && Registry.Items[I].RefCount == 0)
        return static_cast<int32_t>(I);
    return -1;
  };
  std::vector<TOGL_Texture*> Held;
  // A fixed seed replays the same sequence on every run, so a failing Step can be reproduced.
  uint32_t Seed = 12345;
  const auto Next = [&Seed](uint32_t Below) {
    Seed = Seed * 1103515245u + 12345u;
    // The lowest bit of this generator simply alternates, so the shift drops the low bits before
    // the remainder is taken. Below must not be zero.
    return (Seed >> 8) % Below;
  };
  for (int Step = 0; Step < 4000; ++Step) {
    // Only 60 numbers in two spellings, so requests often meet a name already held, in either
    // case.
    const std::string Name = (Next(2) ? "Tex" : "tex") + std::to_string(Next(60));
    // About two steps in three take a texture, so the table keeps growing while slots are freed
    // and reused. The empty check comes first because there would be nothing to release and
    // Next(0) would divide by zero.
    if (Held.empty() || Next(3) != 0) {
      // Both walks must run before GetTexture changes the table. They predict its slot: the live
      // shared one if there is one, else the lowest free one, else a new last one.
      const int32_t Before = WalkByName(Name);
      const int32_t Free = WalkFree();
      const bool Unique = Next(8) == 0;
      TOGL_Texture* T = Registry.GetTexture(Name, Unique);
      Held.push_back(T);
      if (!Unique && Before >= 0)
        ASSERT_EQ(T->GetIndex(), static_cast<uint32_t>(Before));
      else if (Free >= 0)
        ASSERT_EQ(T->GetIndex(), static_cast<uint32_t>(Free));
      else
        ASSERT_EQ(T->GetIndex(), Registry.Items.size() - 1);
    } else {
      // A shared texture stands in Held once for each request, so removing one entry per release
      // keeps the list in step with the counts.
      const std::size_t K = Next(static_cast<uint32_t>(Held.size()));
      Registry.ReleaseTexture(Held[K]);
      Held.erase(Held.begin() + static_cast<std::ptrdiff_t>(K));
    }
    ASSERT_EQ(Registry.FindFreeSlot(), WalkFree()) << Step;
    ASSERT_EQ(Registry.FindByName(Name), WalkByName(Name)) << Step;
  }
  for (TOGL_Texture* T : Held)
    Registry.ReleaseTexture(T);
  // The private slots are gone too, and every freed slot still has its name, so a stale index
  // entry would show up here.
  for (int N = 0; N < 60; ++N)
    EXPECT_EQ(Registry.FindByName("tex" + std::to_string(N)), -1);
  EXPECT_EQ(Registry.FindFreeSlot(), 0);
}

TEST_F(TextureSystemTest, ReleasesBeyondTheTableOrAtCountZeroAreIgnored) {
  TOGL_Texture* Kept = Registry.GetTexture("kept", false);
  Registry.ReleaseTexture(Registry.GetTexture("gone", false));
  UploadPixel(*Kept);
  Recording.ClearCalls();

  // Strangers that name a free slot and a slot past the end; never uploaded, so no GL of theirs.
  TOGL_Texture AtFreeSlot(1);
  // The table has two slots, 0 kept and 1 freed, so index 2 is the first one past its end.
  TOGL_Texture BeyondTable(2);
  Registry.ReleaseTexture(&AtFreeSlot);
  Registry.ReleaseTexture(&BeyondTable);
  Registry.ReleaseTexture(nullptr);

  ASSERT_EQ(Registry.Items.size(), 2u);
  EXPECT_EQ(Registry.Items[0].RefCount, 1u);
  EXPECT_EQ(Registry.Items[0].Texture.get(), Kept);
  EXPECT_EQ(Registry.Items[1].RefCount, 0u);
  EXPECT_TRUE(Recording.Calls().empty());
  Registry.ReleaseTexture(Kept);
}

TEST_F(TextureSystemTest, UploadMakesTheGLTextureOnceAndBuildsTheMipmapsInOrder) {
  TOGL_Texture* Texture = Registry.GetTexture("a.tga", false);
  const uint8_t Pixels[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  Texture->UploadImage(2, 1, GL_BGRA_EXT, GL_RGBA, Pixels, GL_TEXTURE_2D);
  // The texture must be bound before the filters and mipmaps, since those calls act on whatever is
  // bound to the target. The closing bind to 0 keeps later calls from altering it by accident.
  EXPECT_EQ(Recording.Calls(),
            (TCalls{"glGenTextures(1)", "glBindTexture(GL_TEXTURE_2D, 1)",
                    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
                    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, "
                    "GL_LINEAR_MIPMAP_LINEAR)",
                    "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2, 1, GL_BGRA, GL_UNSIGNED_BYTE)",
                    "glBindTexture(GL_TEXTURE_2D, 0)"}));
  // The bytes arrive in the order given; the BGRA format tells GL how to read them, so nothing is
  // swapped beforehand.
  EXPECT_EQ(Recording.LastMipmapUpload().Pixels, std::vector<unsigned char>(Pixels, Pixels + 8));
  EXPECT_EQ(Texture->GetTextureID(), 1u);
  EXPECT_EQ(Texture->GetWidth(), 2);
  EXPECT_EQ(Texture->GetHeight(), 1);

  Recording.ClearCalls();
  // Four pixels of three bytes. The second upload may change size and format, but it reuses name
  // 1, so no glGenTextures is expected.
  const uint8_t Row[12] = {};
  Texture->UploadImage(4, 1, GL_BGR_EXT, GL_RGB, Row, GL_TEXTURE_2D);
  EXPECT_EQ(Recording.Calls(),
            (TCalls{"glBindTexture(GL_TEXTURE_2D, 1)",
                    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
                    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, "
                    "GL_LINEAR_MIPMAP_LINEAR)",
                    "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 4, 1, GL_BGR, GL_UNSIGNED_BYTE)",
                    "glBindTexture(GL_TEXTURE_2D, 0)"}))
      << "a second upload replaces the image of the same texture";
  EXPECT_EQ(Texture->GetWidth(), 4);

  Recording.ClearCalls();
  Texture->Bind(GL_TEXTURE_2D);
  EXPECT_EQ(Recording.Calls(), TCalls{"glBindTexture(GL_TEXTURE_2D, 1)"});
  Registry.ReleaseTexture(Texture);
}

TEST_F(TextureSystemTest, DestroyingTheRegistryDeletesTheTexturesStillHeld) {
  {
    // The inner scope makes the destructor run while the recording is still installed, so its
    // deletions can be checked.
    TOGL_TextureSystem Doomed;
    UploadPixel(*Doomed.GetTexture("held", false));
    UploadPixel(*Doomed.GetTexture("held too", true));
    Doomed.GetTexture("never uploaded", false);
    Doomed.ReleaseTexture(Doomed.GetTexture("released", false));
    Recording.ClearCalls();
  }
  // Only the two uploaded textures own GL names, and they go in slot order. The one never uploaded
  // and the one already released add no deletion.
  EXPECT_EQ(Recording.Filter("glDeleteTextures"),
            (TCalls{"glDeleteTextures(1, 1)", "glDeleteTextures(1, 2)"}));
}

TEST_F(TextureSystemTest, Begin2DAndEnd2DSwitchToAPixelOverlayAndBack) {
  const TOGL_Texture Blank(0);
  Recording.glEnable(GL_DEPTH_TEST);
  Recording.ClearCalls();

  Blank.Begin2D(640, 480);
  // Stands for state changed while the overlay is drawn. End2D must undo it by popping the
  // attributes, which the last check confirms.
  Recording.glEnable(GL_BLEND);
  Blank.End2D();

  // Depth testing is switched off before the attributes are pushed, so popping them leaves it off
  // and End2D has to enable it explicitly. The projection maps 640 by 480 units to the view, one
  // per pixel for a viewport of that size, with y growing upwards.
  EXPECT_EQ(Recording.Calls(),
            (TCalls{"glDisable(GL_DEPTH_TEST)", "glPushAttrib(GL_ALL_ATTRIB_BITS)",
                    "glMatrixMode(GL_PROJECTION)", "glPushMatrix()", "glLoadIdentity()",
                    "glOrtho(0, 640, 0, 480, -1, 1)", "glMatrixMode(GL_MODELVIEW)",
                    "glPushMatrix()", "glLoadIdentity()", "glEnable(GL_BLEND)", "glPopMatrix()",
                    "glMatrixMode(GL_PROJECTION)", "glPopMatrix()", "glPopAttrib()",
                    "glMatrixMode(GL_MODELVIEW)", "glEnable(GL_DEPTH_TEST)"}));
  // Depths of zero show that each push was matched by a pop on its own stack; a leftover level
  // would pile up with every overlay.
  EXPECT_EQ(Recording.MatrixDepth(GL_PROJECTION), 0);
  EXPECT_EQ(Recording.MatrixDepth(GL_MODELVIEW), 0);
  EXPECT_EQ(Recording.AttribDepth(), 0);
  EXPECT_EQ(Recording.MatrixMode(), static_cast<GLenum>(GL_MODELVIEW));
  EXPECT_TRUE(Recording.Enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(Recording.Enabled(GL_BLEND));
}

} // namespace
} // namespace vyr
