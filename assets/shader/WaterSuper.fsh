// The departure: the sea swirls into a whirlpool and darkens. a_time rises from 0 while it plays.
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float a_time;
uniform float u_windowsize;

void main()
{
    vec2 centre = vec2(0.5, 0.5);
    vec2 d = v_texCoord - centre;
    float r = length(d);
    float t = clamp(a_time, 0.0, 3.0);
    float twist = t * 9.0 * (1.0 - smoothstep(0.0, 0.75, r));
    float s = sin(twist);
    float c = cos(twist);
    vec2 uv = centre + mat2(c, -s, s, c) * d * (1.0 - 0.35 * min(t, 1.0));
    vec4 tex = texture2D(u_texture, clamp(uv, 0.0, 1.0));
    float glow = (1.0 - smoothstep(0.0, 0.35, r)) * min(t * 2.0, 1.0) * 0.25;
    float fade = 1.0 - smoothstep(0.6, 1.0, t);
    gl_FragColor = vec4((tex.rgb + vec3(0.6, 0.9, 1.0) * glow) * fade, tex.a);
}
