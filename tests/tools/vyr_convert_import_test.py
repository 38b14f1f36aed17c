"""What an import into Vyr keeps beyond the opaque geometry: transparency as blended layers,
skins placed by their bones (with Collada's bind-shape matrix), the pose of an animated file, and
images kept in folders beside the model's. Each fixture is made here, as small as shows it."""

import argparse
import base64
import json
import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vyr_convert_test as cli  # noqa: E402
from vyr_convert_picture_test import read_png  # noqa: E402
from vyr_convert_test import Workspace, info, tga_pixel, write  # noqa: E402


def write_png(path, pixels, width, kind="rgba"):
    """A PNG of the pixels (r, g, b, a), rows of `width`, top row first: RGBA, RGB (alpha
    dropped), or a palette of the pixels with their alpha in a tRNS chunk."""
    rows = [pixels[i:i + width] for i in range(0, len(pixels), width)]
    palette = sorted(set(pixels))

    def row_bytes(row):
        if kind == "palette":
            return bytes(palette.index(p) for p in row)
        return bytes(c for p in row for c in (p if kind == "rgba" else p[:3]))
    raw = b"".join(b"\0" + row_bytes(row) for row in rows)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + \
            struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
    colour = {"rgba": 6, "rgb": 2, "palette": 3}[kind]
    data = b"\x89PNG\r\n\x1a\n" + \
        chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, colour, 0, 0, 0))
    if kind == "palette":
        data += chunk(b"PLTE", bytes(c for p in palette for c in p[:3])) + \
            chunk(b"tRNS", bytes(p[3] for p in palette))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    return write(path, data, "wb")


def alphas(path):
    """The alpha values of an image the converter wrote or copied."""
    if path.endswith(".tga"):
        return {tga_pixel(path)[2][3]}
    return {p[3] if len(p) == 4 else 255 for row in read_png(path, alpha=True) for p in row}


class Gltf:
    """A glTF file built up in memory, its buffer inline."""

    def __init__(self, **doc):
        self.doc = {"asset": {"version": "2.0"}, "scene": 0, "accessors": [],
                    "bufferViews": [], **doc}
        self.data = b""

    def accessor(self, kind, values, count, component=5126):
        packed = struct.pack(("<%df" if component == 5126 else "<%dB") % len(values), *values)
        self.doc["bufferViews"].append({"buffer": 0, "byteOffset": len(self.data),
                                        "byteLength": len(packed)})
        self.data += packed + b"\0" * (-len(packed) % 4)
        entry = {"bufferView": len(self.doc["bufferViews"]) - 1, "componentType": component,
                 "count": count, "type": kind}
        if kind == "VEC3" and component == 5126:
            entry["min"] = [min(values[i::3]) for i in range(3)]
            entry["max"] = [max(values[i::3]) for i in range(3)]
        if kind == "SCALAR":
            entry["min"], entry["max"] = [min(values)], [max(values)]
        self.doc["accessors"].append(entry)
        return len(self.doc["accessors"]) - 1

    def save(self, path):
        uri = "data:application/octet-stream;base64," + base64.b64encode(self.data).decode()
        self.doc["buffers"] = [{"byteLength": len(self.data), "uri": uri}]
        return write(path, json.dumps(self.doc))


TRIANGLE = [0, 0, 0, 1, 0, 0, 0, 1, 0]


def textured_triangle_gltf(path, material, image_uri=None):
    g = Gltf(scenes=[{"nodes": [0]}], nodes=[{"mesh": 0}], materials=[material])
    position = g.accessor("VEC3", TRIANGLE, 3)
    uv = g.accessor("VEC2", [0, 0, 1, 0, 0, 1], 3)
    g.doc["meshes"] = [{"primitives": [{"attributes": {"POSITION": position, "TEXCOORD_0": uv},
                                        "material": 0}]}]
    if image_uri:
        g.doc["images"] = [{"uri": image_uri}]
        g.doc["textures"] = [{"source": 0}]
        material.setdefault("pbrMetallicRoughness", {})["baseColorTexture"] = {"index": 0}
    return g.save(path)


AC_TRIANGLE = ("AC3Db\nMATERIAL \"glass\" rgb 0.2 0.4 0.6  amb 0.2 0.2 0.2  emis 0 0 0  "
               "spec 0 0 0  shi 10  trans {trans}\nOBJECT world\nkids 1\nOBJECT poly\n"
               "name \"pane\"\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0x10\nmat 0\n"
               "refs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n")


def collada(body, visual_scene, library_effects=""):
    """A Collada document holding one triangle (geometry "tri", material symbol "g")."""
    return f"""<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit meter="1"/><up_axis>Z_UP</up_axis></asset>{library_effects}
<library_geometries><geometry id="tri" name="tri"><mesh>
<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array>
<technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/>
<param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>
</source><vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1" material="g"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p>
</triangles></mesh></geometry></library_geometries>{body}
<library_visual_scenes><visual_scene id="s">{visual_scene}</visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
"""


def collada_glass(transparency):
    """One triangle of a material whose transparency is given, its transparent colour white."""
    return collada(
        "", '<node id="m" name="m"><instance_geometry url="#tri"><bind_material>'
        '<technique_common><instance_material symbol="g" target="#glass"/></technique_common>'
        '</bind_material></instance_geometry></node>',
        '<library_effects><effect id="fx"><profile_COMMON><technique sid="t"><phong><diffuse>'
        '<color>0.2 0.4 0.6 1</color></diffuse><transparent opaque="A_ONE"><color>1 1 1 1'
        f'</color></transparent><transparency><float>{transparency}</float></transparency>'
        '</phong></technique></profile_COMMON></effect></library_effects><library_materials>'
        '<material id="glass" name="glass"><instance_effect url="#fx"/></material>'
        '</library_materials>')


def absolute_positions(model):
    c = model["center"]
    return sorted(tuple(round(v[0][i + 1] + c[i], 4) for i in range(3))
                  for mesh in model["meshes"] for v in mesh["vertices"])


class Transparency(Workspace):
    def layer_of(self, src, with_alphas=True):
        out = self.path("out.txt")
        self.convert(src, out)
        (model,) = info(out, textures=self.dir)["models"]
        (material,) = model["materials"]
        (layer,) = material["textures"]
        self.assertTrue(layer["loaded"], layer["file_name"])
        blended = layer["alpha_mode"] != 0
        self.assertEqual(material["has_alpha"], blended)
        self.assertEqual([m["has_alpha"] for m in model["meshes"]], [blended])
        image = self.path(*layer["file_name"].split("\\"))
        return blended, alphas(image) if with_alphas else None

    def obj(self, mtl, image=None, kind="rgba"):
        if image:
            write_png(self.path("skin.png"), image, 2, kind)
            mtl += "map_Kd skin.png\n"
        write(self.path("m.mtl"), "newmtl glass\nKd 0.2 0.4 0.6\n" + mtl)
        return write(self.path("m.obj"), "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
                     "vt 1 0\nvt 0 1\nusemtl glass\nf 1/1 2/2 3/3\n")

    def test_opacity_and_used_image_alpha_become_a_blended_layer(self):
        see_through = [(9, 9, 9, 0), (9, 9, 9, 128), (9, 9, 9, 255), (9, 9, 9, 255)]
        opaque = [(9, 9, 9, 255)] * 4
        graded = [(9, 9, 9, a) for a in (0, 100, 200, 255)]
        above_cut = [(9, 9, 9, a) for a in (100, 200, 255, 255)]
        with open(write_png(self.path("cut.png"), graded, 2), "rb") as f:
            png_uri = "data:image/png;base64," + base64.b64encode(f.read()).decode()
        # (case, input, blended, alphas of the layer's image)
        cases = [
            ("obj d", lambda: self.obj("d 0.5\n"), True, {128}),
            ("obj Tr", lambda: self.obj("Tr 0.25\n"), True, {191}),
            ("obj opaque", lambda: self.obj("d 1\n"), False, {255}),
            ("obj image alpha", lambda: self.obj("", see_through), True, {0, 128, 255}),
            ("obj image and d", lambda: self.obj("d 0.5\n", see_through), True, {0, 64, 128}),
            ("obj opaque image", lambda: self.obj("", opaque), False, {255}),
            # Copied as it is, a palette that the reader here does not decode.
            ("obj palette image with tRNS", lambda: self.obj("", see_through, "palette"), True,
             None),
            ("obj rgb image", lambda: self.obj("", see_through, "rgb"), False, {255}),
            ("ac3d trans", lambda: write(self.path("m.ac"), AC_TRIANGLE.format(trans=0.6)),
             True, {102}),
            ("collada transparency", lambda: write(self.path("m.dae"), collada_glass(0.5)), True,
             {128}),
            # Exporters write 0 for opaque; read as the standard has it, the mesh would vanish.
            ("collada transparency 0", lambda: write(self.path("m.dae"), collada_glass(0)),
             False, {255}),
            ("gltf blend", lambda: textured_triangle_gltf(self.path("m.gltf"), {
                "alphaMode": "BLEND",
                "pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.4, 0.6, 0.25]}}),
             True, {64}),
            ("gltf opaque ignores alpha", lambda: textured_triangle_gltf(self.path("m.gltf"), {
                "pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.4, 0.6, 0.25]}},
                "skin.png" if write_png(self.path("skin.png"), see_through, 2) else None),
             False, {0, 128, 255}),
            ("gltf mask cuts", lambda: textured_triangle_gltf(
                self.path("m.gltf"), {"alphaMode": "MASK"}, png_uri), True, {0, 255}),
            ("gltf mask keeping every pixel", lambda: textured_triangle_gltf(
                self.path("m.gltf"), {"alphaMode": "MASK", "alphaCutoff": 0.3},
                "above.png" if write_png(self.path("above.png"), above_cut, 2) else None),
             False, {100, 200, 255}),
        ]
        for case, make, blended, expected in cases:
            with self.subTest(case=case):
                self.assertEqual(self.layer_of(make(), expected is not None), (blended, expected))


class Skins(Workspace):
    def test_a_collada_skin_keeps_its_bind_shape_matrix(self):
        # The joint stands 1 above the origin and its inverse bind matrix takes that back: the
        # bind-shape matrix's scale of 5 is all that moves the triangle.
        skin = """
<library_controllers><controller id="skin"><skin source="#tri">
<bind_shape_matrix>5 0 0 0 0 5 0 0 0 0 5 0 0 0 0 1</bind_shape_matrix>
<source id="j"><Name_array id="ja" count="1">bone</Name_array><technique_common>
<accessor source="#ja" count="1"><param name="JOINT" type="name"/></accessor></technique_common>
</source><source id="ib"><float_array id="iba" count="16">1 0 0 0 0 1 0 0 0 0 1 -1 0 0 0 1
</float_array><technique_common><accessor source="#iba" count="1" stride="16">
<param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
<source id="w"><float_array id="wa" count="1">1</float_array><technique_common>
<accessor source="#wa" count="1"><param name="WEIGHT" type="float"/></accessor>
</technique_common></source><joints><input semantic="JOINT" source="#j"/>
<input semantic="INV_BIND_MATRIX" source="#ib"/></joints><vertex_weights count="3">
<input semantic="JOINT" source="#j" offset="0"/><input semantic="WEIGHT" source="#w" offset="1"/>
<vcount>1 1 1</vcount><v>0 0 0 0 0 0</v></vertex_weights></skin></controller>
</library_controllers>"""
        scene = ('<node id="bone" sid="bone" name="bone" type="JOINT"><translate>0 0 1</translate>'
                 '</node><node id="m" name="m"><instance_controller url="#skin">'
                 '<skeleton>#bone</skeleton></instance_controller></node>')
        src = write(self.path("cart.dae"), collada(skin, scene))
        out = self.path("cart.txt")
        _, err = self.convert(src, out)
        self.assertNotIn("pose", err)
        (model,) = info(out)["models"]
        self.assertEqual(absolute_positions(model), [(0, 0, 0), (0, 5, 0), (5, 0, 0)])


class Poses(Workspace):
    def animated_gltf(self):
        """A triangle skinned to the joint "bone", and one on the node "lift" at x 10. The first
        animation puts the bone 2 up and scales lift by 3 at its first keys; the second puts the
        bone 7 up."""
        g = Gltf(scenes=[{"nodes": [0, 1, 2]}],
                 nodes=[{"name": "bone"}, {"name": "skinned", "mesh": 0, "skin": 0},
                        {"name": "lift", "mesh": 1, "translation": [10, 0, 0]}],
                 skins=[{"joints": [0]}])
        # The library's reader crashes on a skin without inverse bind matrices.
        g.doc["skins"][0]["inverseBindMatrices"] = g.accessor(
            "MAT4", [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], 1)
        position = g.accessor("VEC3", TRIANGLE, 3)
        joints = g.accessor("VEC4", [0] * 12, 3, component=5121)
        weights = g.accessor("VEC4", [1, 0, 0, 0] * 3, 3)
        g.doc["meshes"] = [
            {"primitives": [{"attributes": {"POSITION": position, "JOINTS_0": joints,
                                            "WEIGHTS_0": weights}}]},
            {"primitives": [{"attributes": {"POSITION": position}}]}]

        def animation(name, node, path, times, values):
            return {"name": name, "channels": [{"sampler": 0, "target": {"node": node,
                                                                          "path": path}}],
                    "samplers": [{"input": g.accessor("SCALAR", times, len(times)),
                                  "output": g.accessor("VEC3", values, len(times))}]}
        walk = animation("Walk", 0, "translation", [0, 1], [0, 2, 0, 0, 4, 0])
        lift = animation("", 2, "scale", [0.5, 1], [3, 3, 3, 1, 1, 1])
        walk["channels"].append({"sampler": 1, "target": {"node": 2, "path": "scale"}})
        walk["samplers"] += lift["samplers"]
        g.doc["animations"] = [walk, animation("Run", 0, "translation", [0], [0, 7, 0])]
        return g.save(self.path("walker.gltf"))

    def test_the_first_keyframe_by_default_and_the_bind_pose_on_request(self):
        src = self.animated_gltf()
        # glTF is Y up: (x, y, z) comes in as (x, -z, y).
        bind_skin, bind_lift = [(0, 0, 0), (1, 0, 0), (0, 0, 1)], [(10, 0, 0), (11, 0, 0),
                                                                   (10, 0, 1)]
        cases = [([], [(0, 0, 2), (1, 0, 2), (0, 0, 3)], [(10, 0, 0), (13, 0, 0), (10, 0, 3)],
                  "the file's 2 animations are not kept: the pose of the first keyframe of "
                  "animation 'Walk' taken (--pose bind takes the bind pose)"),
                 (["--pose", "first"], [(0, 0, 2), (1, 0, 2), (0, 0, 3)],
                  [(10, 0, 0), (13, 0, 0), (10, 0, 3)], "the first keyframe of animation 'Walk'"),
                 (["--pose", "bind"], bind_skin, bind_lift,
                  "the file's 2 animations are not kept: the bind pose taken")]
        for args, skinned, lifted, said in cases:
            with self.subTest(args=args):
                out = self.path("walker.txt")
                _, err = self.convert(*args, src, out)
                self.assertIn(said, err)
                (model,) = info(out)["models"]
                self.assertEqual(absolute_positions(model), sorted(skinned + lifted))

    def test_a_pose_that_is_neither_is_a_usage_error(self):
        code, _, err = cli.run("--pose", "rest", self.animated_gltf(), self.path("w.txt"))
        self.assertEqual(code, 64)
        self.assertIn("--pose takes first or bind, not 'rest'", err)


class SiblingImages(Workspace):
    def test_images_one_folder_below_the_roots_are_found_and_no_further(self):
        # mod/models/m.obj names plain file names; the images lie in mod/textures/ (beside the
        # model's folder), mod/models/textures/ (inside it), mod/a/b/ (two folders down), and
        # in a folder that a link in mod/ leads to outside the roots.
        models = self.path("mod", "models")
        for folder in ("textures", os.path.join("models", "textures"), os.path.join("a", "b")):
            os.makedirs(self.path("mod", folder))
        os.makedirs(self.path("elsewhere"))
        os.symlink(self.path("elsewhere"), self.path("mod", "linked"))
        texel = [(200, 30, 30, 255)]
        for folder, name in [("textures", "beside.png"), ("models/textures", "inside.png"),
                             ("a/b", "deep.png"), ("linked", "outside.png")]:
            write_png(self.path("mod", folder, name), texel, 1)
        names = ["beside", "inside", "deep", "outside"]
        write(os.path.join(models, "m.mtl"),
              "".join(f"newmtl {n}\nmap_Kd {n.upper()}.png\n" for n in names))
        write(os.path.join(models, "m.obj"), "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
              + "".join(f"usemtl {n}\nf 1/1 2/1 3/1\n" for n in names))
        _, err = self.convert(os.path.join(models, "m.obj"), self.path("m.txt"))
        self.assertEqual(sorted(os.listdir(self.path("m_textures"))),
                         ["beside.png", "deep_colour.tga", "inside.png", "outside_colour.tga"])
        for n in ("deep", "outside"):
            self.assertIn(f"image '{n.upper()}.png' of material '{n}' not read", err)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vyr-convert", required=True)
    ap.add_argument("--vyr-info", required=True)
    args, rest = ap.parse_known_args()
    cli.CONVERT, cli.INFO = args.vyr_convert, args.vyr_info
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=1)


if __name__ == "__main__":
    main()
