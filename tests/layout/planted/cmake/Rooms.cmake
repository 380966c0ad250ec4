# The planted tree's table. The machine is said to draw with the model but links only the
# services; the game links the machine, which its line does not name.
pwisp_room(render/model ABOUT "the raster rules")
pwisp_room(platform/services ABOUT "the services interface")
pwisp_room(platform/machine BUILT_ON platform/services render/model ABOUT "the machine (drawing with the model)")
pwisp_room(game BUILT_ON platform/services render/model ABOUT "the game flow (drawing with the model)")
