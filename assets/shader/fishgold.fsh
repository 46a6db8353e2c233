// A golden fish: the picture turned to gold, with a bright sheen sweeping diagonally across the screen.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_color;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float u_time;

void main()
{
    // The sheet's pictures carry premultiplied alpha: work on the straight colour, premultiply at the end.
    vec4 tex = texture2D(u_texture, v_texCoord) * v_color;
    vec3 straight = tex.a > 0.0 ? tex.rgb / tex.a : vec3(0.0);
    float luma = dot(straight, vec3(0.299, 0.587, 0.114));
    vec3 gold = mix(vec3(0.55, 0.32, 0.02), vec3(1.0, 0.86, 0.30), luma) * 1.15;
    vec3 base = mix(straight, gold, 0.75);
    // The sheen: a soft band in screen space that moves along the diagonal about twice a second.
    float band = fract((gl_FragCoord.x + gl_FragCoord.y) * 0.0035 - u_time * 0.6);
    float sheen = smoothstep(0.0, 0.06, band) * (1.0 - smoothstep(0.06, 0.16, band));
    base += vec3(1.0, 0.95, 0.7) * sheen * 0.65;
    gl_FragColor = vec4(min(base, vec3(1.0)) * tex.a, tex.a);
}
