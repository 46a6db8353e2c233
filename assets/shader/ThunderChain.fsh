// Thunder bolts and rings: the picture brightened towards electric blue-white, flickering fast.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_color;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float u_time;

void main()
{
    vec4 tex = texture2D(u_texture, v_texCoord) * v_color;
    float flicker = 0.75 + 0.25 * sin(u_time * 47.0 + gl_FragCoord.x * 0.07 + gl_FragCoord.y * 0.05);
    vec3 glow = vec3(0.35, 0.65, 1.0) * tex.a * 0.6;
    // Premultiplied output: colour and alpha flicker together.
    vec3 rgb = min(tex.rgb * 1.25 + glow, vec3(tex.a)) * flicker;
    gl_FragColor = vec4(rgb, tex.a * flicker);
}
