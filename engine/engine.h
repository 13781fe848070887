// The engine's public headers, in one include: what a scene can use. Game code includes these and no
// other engine header (a check in tests/boundary keeps the list and the game's includes in step).
// Inner parts, not for scenes: action_manager.h, acting_node.h, frame_fence.h, gl_resource.h,
// gl_state.h, http/certificate_store.h, http/http_lane.h, image_exif.h, image_tiff.h, jni/,
// letterbox_bars.h, main_thread.h, number_text.h, particles/, skeleton/, texture_preparer.h,
// ui/widget_support.h, work_mode.h.
#pragma once

// Application, window and frame loop
#include "engine/application.h"   // Application delegate, launch options, the frame loop
#include "engine/director.h"      // Director: scenes, fades, step(dt), screen, main-thread tasks
#include "engine/display_check.h" // displayNamed, reportNoDisplay: no window where no one sees it
#include "engine/flags.h"         // takeFlagValue, parseDecimal, parseSize: strict command-line reading
#include "engine/gl_view.h"       // GLView: window, GL context, design resolution
#include "engine/scheduler.h"     // Scheduler: every N s, once after N s

// Scene graph and nodes
#include "engine/node.h"               // Node: transform, tree, actions, schedules, listeners
#include "engine/particle_system.h"    // ParticleSystem: a ".plist" particle effect as a node
#include "engine/progress_timer.h"     // ProgressTimer: a bar that grows with a percentage
#include "engine/render_texture.h"     // RenderTexture: off-screen drawing, PNG save
#include "engine/scene.h"              // Scene, Layer, ColorLayer
#include "engine/skeleton_animation.h" // SkeletonAnimation: a skeletal animation as a node
#include "engine/sprite.h"             // Sprite: a picture through the texture cache

// Tweens
#include "engine/action.h"  // Action, IntervalAction: tweens as small steppers
#include "engine/actions.h" // moveTo, scaleTo, rotateBy, fadeIn, sequence, spawn, repeatForever, easing

// UI widgets
#include "engine/ui/button.h"      // Button: a picture that reports the touches it takes
#include "engine/ui/scroll_view.h" // ScrollView: a vertical scroll list
#include "engine/ui/slider.h"      // Slider: a ball along a bar, a percentage 0 to 100

// Drawing, pictures and shaders
#include "engine/gl_program.h"    // Program, ProgramState, ColorTransform: shaders, per-draw uniforms
#include "engine/image.h"         // Image: PNG/JPEG/TIFF decode, PNG encode, premultiply
#include "engine/renderer.h"      // Renderer: batched quads, blend functions, clipping
#include "engine/texture.h"       // Texture
#include "engine/texture_cache.h" // TextureCache: shared textures, drop the unused

// Input, sound, network and the host
#include "engine/audio.h"            // AudioEngine: background music, sound effects with ids
#include "engine/host.h"             // HostActivity: the host's static methods, open a link
#include "engine/http/http_client.h" // HttpClient: requests on a worker, answers on the main thread
#include "engine/input.h"            // Touch, TouchListener, KeyListener, InputDispatcher
#include "engine/java_host.h"        // useJavaHost: the host's static methods in Java, through JNI
#include "engine/web/web_platform.h" // the browser's new tab, share, back and storage (web build only)

// Files, maths, randomness, logging and tracing
#include "engine/file_utils.h"   // FileUtils: asset search path, writable directory
#include "engine/image_writer.h" // ImageWriter: PNG files written on a worker, answered on the main thread
#include "engine/log.h"          // logWarning, logWarningOnce, logFatal
#include "engine/math.h"         // Vec2, Size, Rect, colours, Affine
#include "engine/random.h"       // randomInt, seedRandom
#include "engine/script.h"       // parseScript, ScriptRunner: scripted input for tests and runs
#include "engine/trace.h"        // trace: JSON lines of what the game did
