<resources>
<resource name="puzzle_room" type="scene_resource">
		<geometry name="back" model="puzzle_room_back" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 0 0 100"/>
		<geometry name="hammer" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 32 560 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="hammer" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="statue" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 172 560 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="statue" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="bag" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 312 560 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="bag" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="connectors" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 452 560 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="connectors" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="wire" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 592 560 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="wire" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="key" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 732 560 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="key" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="periscope" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 872 560 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="periscope" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="platens" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 32 440 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="platens" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="glass" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 172 440 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="glass" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="globe" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 312 440 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="globe" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="faces" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 452 440 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="faces" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="tower" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 592 440 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="tower" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="triangles" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 732 440 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="triangles" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="picture" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 872 440 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="picture" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="skull" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 32 320 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="skull" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="device" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 172 320 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="device" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="tube" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 312 320 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="tube" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="fingers" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 452 320 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="fingers" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="terminal" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 592 320 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="terminal" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="l6_box" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 732 320 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="l6_box" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="computer" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 872 320 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="computer" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="code_enter1" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 32 200 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="code_enter1" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="code_enter2" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 172 200 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="code_enter2" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="l10_terminal" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 312 200 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="l10_terminal" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="phone" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 452 200 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="phone" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="safe" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 592 200 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="safe" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="fan" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 732 200 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="fan" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
		<geometry name="lock" model="puzzle_room_plate" tooltip="true" local="1 0 0 0 1 0 0 0 1 872 200 50">
			<text name="label" model="puzzle_room_plate" font_id="0" alignment="cc" text="lock" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</geometry>
	</resource>
</resources>
