#version 110
// Per-pixel lighting, fragment stage: what fixed-function lighting gives with light 0 and the
// material as they are (never set: the initial values), worked out per fragment, then modulated
// by texture unit 0. Texture 0 holds a white pixel, so untextured meshes keep their lit colour.
//
// Only ambient and diffuse terms: the initial material's specular colour is black. Lighting is
// not two-sided, so back faces are lit with the front material and their normal as it is.
//
// A mesh without normals is drawn with lighting switched off. GLSL 1.10 has no built-in state
// that says so, so the drawing sets Unlit for such a mesh: its colour is then the current colour
// modulated by the texture, as fixed function draws it, whatever normal the state holds.
//
// The switches of the vertex stage (LIT_ONLY, UNLIT_ONLY, DIRECTIONAL_LIGHT, UNTEXTURED) leave
// out here what they leave out there; the colours stay exactly those of the program without them.

#ifndef UNTEXTURED
uniform sampler2D BaseTexture; // never set: texture unit 0
varying vec2 TexCoord;
#endif
#if !defined(LIT_ONLY) && !defined(UNLIT_ONLY)
uniform bool Unlit;            // false until the drawing says otherwise
#endif

#ifndef UNLIT_ONLY
varying vec3 EyeNormalDirection;
varying float EyeNormalLength;
#if !defined(DIRECTIONAL_LIGHT)
varying vec3 EyePosition;
#endif
#endif

// What unit 0 gives the fragment: the white pixel is exactly one.
vec4 BaseColour()
{
#ifdef UNTEXTURED
    return vec4(1.0);
#else
    return texture2D(BaseTexture, TexCoord);
#endif
}

#ifndef UNLIT_ONLY
vec4 LitColour()
{
    // The interpolated direction made whole again, at the interpolated length.
    vec3 Normal = vec3(0.0);
    float DirectionLength = length(EyeNormalDirection);
    if (DirectionLength > 0.0)
        Normal = EyeNormalDirection * (EyeNormalLength / DirectionLength);

    // Directional when w is 0, else positional with its attenuation.
    vec4 LightPosition = gl_LightSource[0].position;
    vec3 ToLight = LightPosition.xyz;
    float Attenuation = 1.0;
#if !defined(DIRECTIONAL_LIGHT)
    if (LightPosition.w != 0.0) {
        ToLight = LightPosition.xyz / LightPosition.w - EyePosition;
        float Distance = length(ToLight);
        Attenuation = 1.0 / (gl_LightSource[0].constantAttenuation +
                             gl_LightSource[0].linearAttenuation * Distance +
                             gl_LightSource[0].quadraticAttenuation * Distance * Distance);
    }
#endif
    vec3 L = normalize(ToLight);
    float Diffuse = max(dot(Normal, L), 0.0);

    vec4 Lit = gl_FrontLightModelProduct.sceneColor +
               Attenuation * (gl_FrontLightProduct[0].ambient +
                              Diffuse * gl_FrontLightProduct[0].diffuse);
    Lit = clamp(Lit, 0.0, 1.0);
    // The lit alpha is the material's diffuse alpha, as in fixed function.
    Lit.a = gl_FrontMaterial.diffuse.a;
    return Lit;
}
#endif

void main()
{
#if defined(UNLIT_ONLY)
    gl_FragColor = gl_Color * BaseColour();
#elif defined(LIT_ONLY)
    gl_FragColor = LitColour() * BaseColour();
#else
    if (Unlit) {
        gl_FragColor = gl_Color * BaseColour();
        return;
    }
    gl_FragColor = LitColour() * BaseColour();
#endif
}
