<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- The lantern room at the top of the lighthouse: the scene the demo opens on. Every model is
	     a picture of data/room on a quad of its own size, placed by its lower left corner on the
	     1024 x 768 screen (y up); a larger z is farther back. -->
	<resource name="lantern_room" type="scene_resource">
		<geometry name="wall" model="room_back" local="1 0 0 0 1 0 0 0 1 0 0 100"/>
		<geometry name="table" model="room_table" local="1 0 0 0 1 0 0 0 1 40 74 60"/>
		<geometry name="lantern" model="room_lamp" local="1 0 0 0 1 0 0 0 1 700 160 60">
			<!-- The flame burns in the lens, one sprite cell after another. -->
			<geometry name="flame" model="room_flame" local="1 0 0 0 1 0 0 0 1 88 176 -30"/>
		</geometry>
		<!-- A painting of the ship that brought the keeper: its render target draws the seascape
		     over the whole screen, and the canvas shows that picture inside the frame. The child
		     undoes the canvas's place, so that it covers the target from its corner. -->
		<geometry name="painting_frame" model="room_frame" local="1 0 0 0 1 0 0 0 1 40 532 70"/>
		<render_target name="painting" model="room_canvas" force="1" fill_color="203040" local="1 0 0 0 1 0 0 0 1 48 540 65">
			<geometry name="seascape" model="room_seascape" local="1 0 0 0 1 0 0 0 1 -48 -540 0"/>
		</render_target>
		<!-- A signal pennant waves on the wall (vertex morph frames), and a brass arm on the left
		     wall lifts and bends at the elbow (two skinned bones); their "idle" clips start with the
		     room, the arm's taking 4 s a pass. -->
		<geometry name="pennant" model="morph_banner" local="1 0 0 0 1 0 0 0 1 760 600 80"/>
		<geometry name="arm" model="skinned_arm" local="1 0 0 0 1 0 0 0 1 40 370 75">
			<animation name="idle" speed="4"/>
		</geometry>
		<!-- The things to find. -->
		<geometry name="logbook" model="room_logbook" local="1 0 0 0 1 0 0 0 1 80 256 40"/>
		<geometry name="spyglass" model="room_telescope" local="1 0 0 0 1 0 0 0 1 226 254 40"/>
		<geometry name="compass" model="room_compass" local="1 0 0 0 1 0 0 0 1 396 248 40"/>
		<geometry name="oil_can" model="room_oilcan" local="1 0 0 0 1 0 0 0 1 610 128 40"/>
		<geometry name="key" model="room_key" local="1 0 0 0 1 0 0 0 1 300 28 40"/>
		<!-- The keeper's note slides up and fades in when the room opens. -->
		<geometry name="note" model="room_note" motion="window" local="1 0 0 0 1 0 0 0 1 236 406 50">
			<add_motion name="appear" first="0" last="1" length="0.5"/>
		</geometry>
	</resource>
</resources>
